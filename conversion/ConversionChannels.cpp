/*
 * Runs a conversion whose input and document go through the caller's channels. For the length of
 * one RunConversion call a replacement call table is installed, and its functions reach the
 * channels through the single pointer Active, so two runs must not overlap. The document exists
 * only as a reserved handle; writes, flushes and closes on other handles still go to the
 * platform's calls.
 */
#include "ConversionChannels.h"

#include "ConversionRun.h"
#include "files/FileCalls.h"

#include <limits>

namespace {

using PlatformFiles::TFileHandle;
using PlatformFiles::TReplacement;

// The channels of the run in progress.
const TConversionChannels* Active = nullptr;

// The handle of the one document a run writes; no file has it.
constexpr TFileHandle DocumentHandle = std::numeric_limits<TFileHandle>::max();

std::ptrdiff_t ReadSome(TFileHandle file, char* buffer, std::size_t count) {
    return Active->ReadInput(file, buffer, count);
}

bool WriteAll(TFileHandle file, const char* data, std::size_t count) {
    if (file != DocumentHandle) {
        return PlatformFileCalls().WriteAll(file, data, count);
    }
    return Active->AppendDocument(data, count);
}

// The document has nothing to flush here, so its handle just reports success.
bool FlushToDisk(TFileHandle file) { return file == DocumentHandle || PlatformFileCalls().FlushToDisk(file); }

bool CloseFile(TFileHandle file) { return file == DocumentHandle || PlatformFileCalls().CloseFile(file); }

bool BeginDocument(const std::filesystem::path& target, TReplacement& replacement) {
    replacement = TReplacement{};
    if (target.empty()) {
        return false;
    }
    Active->StartDocument();
    replacement.Target = target;
    replacement.File = DocumentHandle;
    return true;
}

// The blocks stay with the caller.
bool FinishDocument(TReplacement& replacement) {
    replacement.File = PlatformFiles::InvalidFile;
    return true;
}

void AbandonDocument(TReplacement& replacement) {
    // After FinishDocument or an earlier abandon the handle is InvalidFile, so a late call drops
    // nothing.
    if (replacement.File == DocumentHandle) {
        Active->DropDocument();
    }
    replacement.File = PlatformFiles::InvalidFile;
}

// The channels in force for one run; the system's calls again afterwards,
// however the run ends.
class TInstalledChannels {
public:
    // Calls starts as a copy of the platform's table, so entries not replaced below keep their
    // usual behaviour.
    explicit TInstalledChannels(const TConversionChannels& channels) : Calls(PlatformFileCalls()) {
        Active = &channels;
        Calls.ReadSome = ReadSome;
        Calls.WriteAll = WriteAll;
        Calls.FlushToDisk = FlushToDisk;
        Calls.CloseFile = CloseFile;
        Calls.BeginReplacement = BeginDocument;
        Calls.FinishReplacement = FinishDocument;
        Calls.AbandonReplacement = AbandonDocument;
        InstallFileCalls(&Calls);
    }
    ~TInstalledChannels() {
        // The table is withdrawn before Active is cleared, because the installed functions
        // dereference Active without a check.
        InstallFileCalls(nullptr);
        Active = nullptr;
    }
    TInstalledChannels(const TInstalledChannels&) = delete;
    TInstalledChannels& operator=(const TInstalledChannels&) = delete;

private:
    TFileCalls Calls;
};

}  // namespace

TConversionOutcome RunConversion(const TConversionSettings& settings, TTrackSample& sample,
                                 const TConversionChannels& channels) {
    // Must stay a named local: a temporary would be destroyed before the inner run begins.
    const TInstalledChannels installed(channels);
    return RunConversion(settings, sample);
}
