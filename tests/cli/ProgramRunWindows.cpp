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

std::wstring Wide(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())).wstring(); }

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
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytesBefore.data(), static_cast<std::streamsize>(bytesBefore.size()));
    }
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

// A started program and the files that take its standard output and error.
struct TStartedProgram {
    PROCESS_INFORMATION Process{};
    fs::path OutputPath;
    fs::path ErrorsPath;
};

// Started in currentFolder, or in this process's when it is empty.
TStartedProgram StartProgram(const fs::path& program, const std::vector<std::string>& arguments,
                             const TProgramStart& start, const fs::path& currentFolder = {}) {
    static unsigned counter = 0;
    const fs::path base = fs::temp_directory_path() / (L"altrova-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                                       std::to_wstring(counter++));
    TStartedProgram started;
    started.OutputPath = base.wstring() + L".out";
    started.ErrorsPath = base.wstring() + L".err";

    std::wstring commandLine = Quoted(program.wstring());
    for (const std::string& argument : arguments) {
        commandLine += L" " + Quoted(Wide(argument));
    }

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE input =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    const HANDLE output = CreateCapture(started.OutputPath, start.OutputBefore);
    const HANDLE errors = CreateCapture(started.ErrorsPath);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    const BOOL created =
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &started.Process);
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(errors);

    if (!created) {
        ReadAndRemove(started.OutputPath);
        ReadAndRemove(started.ErrorsPath);
        throw std::runtime_error("cannot run " + program.string());
    }
    return started;
}

// Waits for the program to end: its exit status and what it wrote.
TProgramRun FinishProgram(TStartedProgram& started) {
    WaitForSingleObject(started.Process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(started.Process.hProcess, &status);
    CloseHandle(started.Process.hThread);
    CloseHandle(started.Process.hProcess);
    TProgramRun run;
    run.ExitStatus = static_cast<int>(status);
    run.Output = ReadAndRemove(started.OutputPath);
    run.Errors = ReadAndRemove(started.ErrorsPath);
    return run;
}

// A console of this process's own, made afresh for one run and given up
// after it, that the program started meanwhile shares. The standard handles
// this process was given (the test runner's) stay as they are.
class TFreshConsole {
public:
    // Wide and tall enough that nothing a test program writes wraps or
    // scrolls away.
    static constexpr SHORT Width = 400;
    static constexpr SHORT Height = 2000;

    TFreshConsole() {
        SaveStandardHandles();
        GiveUpConsole();
        const bool made = AllocConsole();
        RestoreStandardHandles();
        if (!made) {
            throw std::runtime_error("cannot make a console");
        }
        Screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        if (Screen == INVALID_HANDLE_VALUE || !SetConsoleScreenBufferSize(Screen, COORD{Width, Height})) {
            throw std::runtime_error("cannot size the console");
        }
    }
    ~TFreshConsole() {
        if (Screen != INVALID_HANDLE_VALUE) {
            CloseHandle(Screen);
        }
        SetConsoleCtrlHandler(nullptr, FALSE);
        GiveUpConsole();
        RestoreStandardHandles();
    }
    TFreshConsole(const TFreshConsole&) = delete;
    TFreshConsole& operator=(const TFreshConsole&) = delete;

    // Every line written so far, each ended by a line feed but the one the
    // cursor stands in, with no blanks at its end.
    std::string Text() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(Screen, &info)) {
            throw std::runtime_error("cannot read the console");
        }
        std::string text;
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            std::wstring line(Width, L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(Screen, line.data(), Width, COORD{0, row}, &read);
            line.resize(read);
            line.erase(line.find_last_not_of(L' ') + 1);
            const std::u8string utf8 = fs::path(line).u8string();
            text.append(utf8.begin(), utf8.end());
            if (row < info.dwCursorPosition.Y) {
                text += '\n';
            }
        }
        return text;
    }

private:
    static constexpr DWORD StandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE Saved[3] = {};
    HANDLE Screen = INVALID_HANDLE_VALUE;

    void SaveStandardHandles() {
        for (int i = 0; i < 3; ++i) {
            Saved[i] = GetStdHandle(StandardHandles[i]);
        }
    }
    // Wine's FreeConsole closes whatever the standard handles are, the test
    // runner's among them: none are set while it runs.
    static void GiveUpConsole() {
        for (const DWORD handle : StandardHandles) {
            SetStdHandle(handle, nullptr);
        }
        FreeConsole();
    }
    void RestoreStandardHandles() {
        for (int i = 0; i < 3; ++i) {
            SetStdHandle(StandardHandles[i], Saved[i]);
        }
    }
};

}  // namespace

TProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments, const TProgramStart& start) {
    TStartedProgram started = StartProgram(program, arguments, start);
    return FinishProgram(started);
}

TConsoleRun RunProgramOnConsole(const fs::path& program, const std::vector<std::string>& arguments,
                                const TConsoleStart& start) {
    TFreshConsole console;
    TStartedProgram started = StartProgram(program, arguments, {}, start.CurrentFolder);
    // Ctrl+C reaches every program on the console; this one lets it pass
    // from now on. Set only after the start, since a program started meanwhile
    // would inherit it and take no Ctrl+C either.
    SetConsoleCtrlHandler(nullptr, TRUE);
    bool pressed = false;
    while (WaitForSingleObject(started.Process.hProcess, 5) == WAIT_TIMEOUT) {
        if (start.PressCtrlC && !pressed && start.PressCtrlC()) {
            if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
                TerminateProcess(started.Process.hProcess, 1);
                FinishProgram(started);
                throw std::runtime_error("cannot press Ctrl+C on the console");
            }
            pressed = true;
        }
    }
    TConsoleRun run;
    static_cast<TProgramRun&>(run) = FinishProgram(started);
    run.Console = console.Text();
    return run;
}
