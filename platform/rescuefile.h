// The emergency copy of a drawing with unsaved changes, written by a host
// when it must end abruptly (or, in the web page, when the page is opened
// again after a tab was closed): beside its file as NAME.save, or NAME.save.1,
// NAME.save.2, ... when those exist (tebra.save in the current folder for a
// drawing with no name, or when nothing can be written beside its file). The
// file is always new, mode 0600, and never reached through a link planted
// under that name.
#pragma once
#include <string>
#include <string_view>

struct RescueWritten {
    std::string path;   // the host path written, empty on failure
    std::string error;  // why nothing was written
};

// `hostName`: the drawing's file name on the host (UTF-8), may be empty.
RescueWritten writerescue(std::string_view hostName, std::string_view contents);
