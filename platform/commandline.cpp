/*
 * Converts the host's arguments first and takes pointers afterwards, as a growing args_ could move
 * the strings.
 */
#include "platform/commandline.h"

#include "platform/charset.h"

CommandLine::CommandLine(const std::vector<std::string> &hostArgs) {
    for (const std::string &arg : hostArgs) args_.push_back(charset::filenamefromhost(arg));
    for (std::string &arg : args_) argv_.push_back(arg.data());
    argv_.push_back(nullptr);
}
