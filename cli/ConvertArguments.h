// The command line of altrova-convert, read into what the command is asked to
// do. A pure function of the arguments: no file is touched here.
//
//   altrova-convert -o OUTPUT [--altitude barometer|gps|ground] [--feet]
//                   [--offset N] [--description TEXT | --description-file FILE]
//                   [-v] [--] INPUT...
//
// Options may stand anywhere before "--"; an option's value is the rest of its
// argument ("-oFILE", "--output=FILE") or the next argument, whatever that
// starts with, so "--offset -20" works. An option given twice takes its last
// value. Arguments are UTF-8 text; paths stay text until the command runs, and
// a description that is not UTF-8 is refused.
#pragma once

#include "ConversionTypes.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TConvertAction { Convert, ShowHelp, ShowVersion, UsageError };

struct TConvertRequest {
    TConvertAction Action = TConvertAction::Convert;
    std::string UsageError;               // what is wrong, for UsageError
    std::vector<std::string> InputFiles;  // in the order given
    std::string OutputFile;
    TAltitudeSource AltitudeSource = asBarometer;
    bool ForceFeet = false;
    std::int32_t ZOffset = 0;     // read like the window's ZOffset box
    std::string Description;      // taken whole, default empty
    std::string DescriptionFile;  // read at run time when named
    bool HasDescriptionFile = false;
    bool Verbose = false;  // tell what was made of each input
};

// The arguments after the program's name. --help and --version win as soon as
// they are met; an error met before them is reported instead.
TConvertRequest ParseConvertArguments(const std::vector<std::string>& arguments);
