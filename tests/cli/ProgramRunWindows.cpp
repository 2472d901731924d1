/*
 * Runs a program through CreateProcessW with inherited handles for its standard streams: NUL for
 * input and two temporary files for output and errors. The arguments are first widened and quoted
 * into a single command line. After the process has ended, its exit code and the contents of both
 * files make up the result, and the files are deleted.
 */
#include "ProgramRun.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Going through char8_t makes the path constructor read the bytes as UTF-8; plain char would be
// taken in the system's code page.
std::wstring Wide(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end())).wstring();
}

// One argument of a command line as the C runtime splits it: quoted when it
// is empty or holds a blank or a quote; backslashes doubled only before a
// quote, including the closing one.
std::wstring Quoted(const std::wstring& argument) {
    // Backslashes need no care here: without a quote after them the C runtime takes them
    // literally.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // The run of backslashes is written only now, when the character after it is known. One
        // backslash before a quote becomes 1 * 2 + 1 = 3, which is read back as one backslash and
        // a literal quote; before a letter it stays one.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// A file for the program to write into: empty, or holding bytesBefore and
// open for appending.
HANDLE CreateCapture(const fs::path& path, const std::string& bytesBefore = "") {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (bytesBefore.empty()) {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytesBefore.data(), static_cast<std::streamsize>(bytesBefore.size()));
    }
    // FILE_APPEND_DATA without the right to write data makes every write go to the end of the
    // file, so the earlier bytes cannot be overwritten.
    return CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadAndRemove(const fs::path& path) {
    std::string bytes;
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>{});
    }
    // With an error code passed, a failed removal leaves the file behind instead of throwing and
    // losing the result.
    std::error_code ignored;
    fs::remove(path, ignored);
    return bytes;
}

}  // namespace

TProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                       const TProgramStart& start) {
    static unsigned counter = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // the runs within one process.
    const fs::path base = fs::temp_directory_path() /
                          (L"altrova-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++));
    const fs::path outputPath = base.wstring() + L".out";
    const fs::path errorsPath = base.wstring() + L".err";

    std::wstring commandLine = Quoted(program.wstring());
    for (const std::string& argument : arguments) {
        commandLine += L" " + Quoted(Wide(argument));
    }

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                     OPEN_EXISTING, 0, nullptr);
    const HANDLE output = CreateCapture(outputPath, start.OutputBefore);
    const HANDLE errors = CreateCapture(errorsPath);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line buffer, hence the writable data(). The TRUE lets
    // the child inherit the three handles.
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // The child holds its own copies by now, so these are closed whether or not the start
    // succeeded.
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(errors);

    TProgramRun run;
    if (!started) {
        ReadAndRemove(outputPath);
        ReadAndRemove(errorsPath);
        throw std::runtime_error("cannot run " + program.string());
    }
    // The exit code is final only once the process has ended, and the capture files are complete
    // only then too.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Codes above the range of int turn negative: 0xC0000005 becomes -1073741819.
    run.ExitStatus = static_cast<int>(status);
    run.Output = ReadAndRemove(outputPath);
    run.Errors = ReadAndRemove(errorsPath);
    return run;
}
