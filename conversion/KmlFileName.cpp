/*
 * Adds ".kml" to a path whose last component holds no dot, with the caller naming the folder
 * separators.
 */
#include "KmlFileName.h"

bool HasExtension(std::string_view path, std::string_view folderSeparators) {
    const std::size_t lastSeparator = path.find_last_of(folderSeparators);
    const std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    // With separator "/", "a.b/log" has no extension, while "a/.log" has one.
    return path.find('.', nameStart) != std::string_view::npos;
}

std::string AppendKmlExtension(std::string_view path, std::string_view folderSeparators) {
    std::string result(path);
    if (!HasExtension(path, folderSeparators))
        result += ".kml";
    return result;
}
