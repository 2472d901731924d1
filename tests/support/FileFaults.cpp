/*
 * Installs a table of static functions in place of the platform's file calls for the lifetime of
 * one object, which they reach through Active. All but AbandonReplacement go through Enter, which
 * records the call and decides whether it fails; a call let through goes on to PlatformFileCalls
 * for the real work. Names ties open handles to paths, so that calls given only a handle can be
 * recorded under a file. The two byte counters run over all files together.
 */
#include "FileFaults.h"

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;
using PlatformFiles::TFileHandle;

TFileFaults* TFileFaults::Active = nullptr;

const char* FileCallName(TFileCall call) {
    switch (call) {
    case TFileCall::OpenForReading: return "OpenForReading";
    case TFileCall::ReadSome: return "ReadSome";
    case TFileCall::WriteAll: return "WriteAll";
    case TFileCall::FlushToDisk: return "FlushToDisk";
    case TFileCall::CloseFile: return "CloseFile";
    case TFileCall::BeginReplacement: return "BeginReplacement";
    case TFileCall::FinishReplacement: return "FinishReplacement";
    case TFileCall::AbandonReplacement: return "AbandonReplacement";
    }
    return "?";
}

TFileFaults::TFileFaults() {
    // Thrown before anything is installed, and without a destructor run, so the first object stays
    // in force.
    if (Active) {
        throw std::logic_error("only one TFileFaults at a time");
    }
    // Static because InstallFileCalls gets only its address. The entries are positional: their
    // order has to match the members of TFileCalls.
    static const TFileCalls table = {
        &TFileFaults::OpenForReading,    &TFileFaults::ReadSome,           &TFileFaults::WriteAll,
        &TFileFaults::FlushToDisk,       &TFileFaults::CloseFile,          &TFileFaults::BeginReplacement,
        &TFileFaults::FinishReplacement, &TFileFaults::AbandonReplacement,
    };
    // Set before the table goes in, since its functions dereference Active.
    Active = this;
    InstallFileCalls(&table);
}

TFileFaults::~TFileFaults() {
    InstallFileCalls(nullptr);
    Active = nullptr;
}

bool TFileFaults::Enter(TFileCall call, const fs::path& file, std::size_t bytes) {
    const std::size_t index = Calls.size();
    Calls.push_back({call, file, bytes});
    if (BeforeCall) {
        // Runs before FailCall is looked at, so the action can still choose this very call to
        // fail.
        BeforeCall(index, Calls.back());
    }
    const bool fail = FailCall && *FailCall == index;
    FaultsMet += fail;
    return fail;
}

fs::path TFileFaults::NameOf(TFileHandle file) const {
    const auto found = Names.find(file);
    return found == Names.end() ? fs::path() : found->second;
}

TFileHandle TFileFaults::OpenForReading(const fs::path& path) {
    if (Active->Enter(TFileCall::OpenForReading, path, 0)) {
        return PlatformFiles::InvalidFile;
    }
    const TFileHandle file = PlatformFileCalls().OpenForReading(path);
    if (file != PlatformFiles::InvalidFile) {
        Active->Names[file] = path;
    }
    return file;
}

std::ptrdiff_t TFileFaults::ReadSome(TFileHandle file, char* buffer, std::size_t count) {
    TFileFaults& self = *Active;
    if (self.Enter(TFileCall::ReadSome, self.NameOf(file), count)) {
        return -1;
    }
    if (self.ReadChunk) {
        count = std::min(count, self.ReadChunk);
    }
    if (self.ReadErrorAfter) {
        // The min keeps the unsigned subtraction from wrapping. With a budget of 10 and 8 bytes
        // read, a request for 100 is cut to 2; the next read has 0 left and fails, even if the
        // file ends there.
        const std::uint64_t left = *self.ReadErrorAfter - std::min(*self.ReadErrorAfter, self.BytesRead);
        if (left == 0) {
            ++self.FaultsMet;
            return -1;
        }
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
    }
    const std::ptrdiff_t got = PlatformFileCalls().ReadSome(file, buffer, count);
    if (got > 0) {
        self.BytesRead += static_cast<std::uint64_t>(got);
    }
    return got;
}

bool TFileFaults::WriteAll(TFileHandle file, const char* data, std::size_t count) {
    TFileFaults& self = *Active;
    if (self.Enter(TFileCall::WriteAll, self.NameOf(file), count)) {
        return false;
    }
    if (self.WriteErrorAfter) {
        // Write what fits the budget for real, then fail as a full disk would.
        const std::uint64_t left = *self.WriteErrorAfter - std::min(*self.WriteErrorAfter, self.BytesWritten);
        // A write that exactly fits still passes. With a budget of 10 and 8 bytes written, a write
        // of 5 puts 2 bytes in the file and then fails.
        if (count > left) {
            const auto part = static_cast<std::size_t>(left);
            if (part > 0 && PlatformFileCalls().WriteAll(file, data, part)) {
                self.BytesWritten += part;
            }
            ++self.FaultsMet;
            return false;
        }
    }
    const bool written = PlatformFileCalls().WriteAll(file, data, count);
    if (written) {
        self.BytesWritten += count;
    }
    return written;
}

bool TFileFaults::FlushToDisk(TFileHandle file) {
    if (Active->Enter(TFileCall::FlushToDisk, Active->NameOf(file), 0)) {
        return false;
    }
    return PlatformFileCalls().FlushToDisk(file);
}

bool TFileFaults::CloseFile(TFileHandle file) {
    // The name is taken and erased before the handle is released, as the system may reuse its
    // value for another file.
    const fs::path name = Active->NameOf(file);
    Active->Names.erase(file);
    const bool fail = Active->Enter(TFileCall::CloseFile, name, 0);
    // A failing close still releases the handle, as the systems do.
    const bool closed = PlatformFileCalls().CloseFile(file);
    return closed && !fail;
}

bool TFileFaults::BeginReplacement(const fs::path& target, PlatformFiles::TReplacement& replacement) {
    if (Active->Enter(TFileCall::BeginReplacement, target, 0)) {
        return false;
    }
    const bool begun = PlatformFileCalls().BeginReplacement(target, replacement);
    if (begun) {
        Active->Names[replacement.File] = target;
    }
    return begun;
}

bool TFileFaults::FinishReplacement(PlatformFiles::TReplacement& replacement) {
    const fs::path name = Active->NameOf(replacement.File);
    Active->Names.erase(replacement.File);
    // On failure the platform's abandon is called directly, so Calls gets no AbandonReplacement
    // record for it.
    if (Active->Enter(TFileCall::FinishReplacement, name, 0)) {
        // What the platform does when its close or its move fails: the
        // temporary file goes, the target stays.
        PlatformFileCalls().AbandonReplacement(replacement);
        return false;
    }
    return PlatformFileCalls().FinishReplacement(replacement);
}

void TFileFaults::AbandonReplacement(PlatformFiles::TReplacement& replacement) {
    // Recorded, never failed: there is nothing to fail.
    Active->Names.erase(replacement.File);
    // Bypasses Enter: BeforeCall does not run and a FailCall with this index has no effect, though
    // the record takes up an index.
    Active->Calls.push_back({TFileCall::AbandonReplacement, fs::path(), 0});
    PlatformFileCalls().AbandonReplacement(replacement);
}
