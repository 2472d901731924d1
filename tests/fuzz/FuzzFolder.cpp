/*
 * Holds the folder in a function-local static, made on the first call, so the returned reference
 * stays valid until the process exits.
 */
#include "FuzzChecks.h"

#include "TestFiles.h"

namespace fs = std::filesystem;

const fs::path& FuzzFolder() {
    static const TTempFolder folder;
    return folder.Path();
}

void EmptyFuzzFolder() {
    const fs::path& folder = FuzzFolder();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Removing what a directory holds needs the owner's rights on it, so they are put back
        // first.
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(entry.path());
    }
}
