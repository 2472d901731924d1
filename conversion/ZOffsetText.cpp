/*
 * Reads the text exactly as ParseWholeNumber does, adding no check of its own.
 */
#include "ZOffsetText.h"

#include "LogLineFields.h"

std::int32_t ReadZOffset(const char* text) { return ParseWholeNumber(text); }
