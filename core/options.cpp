#include "core/options.h"

#include "core/bytes.h"
#include "core/ends.h"
#include "core/messages.h"
#include "core/state.h"
#include "platform/pc98.h"
#include "platform/textscreen.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 79 characters and the NUL: a longer line is read as several lines.
constexpr int CONFIG_LINE_BYTES = 80;
constexpr char DEFAULT_CONFIG[] = "tebra.cfg";
constexpr int MIN_WIDTH = 2, MAX_WIDTH = 80;
constexpr int MAX_COLOUR = 7;
// Digits beyond this many no longer change an out-of-range value: no overflow.
constexpr int NUMBER_CAP = 10000;
// A configuration is a few dozen lines; reading stops after this many, as an
// error, so that a file that never ends cannot hold start-up.
constexpr int MAX_CONFIG_LINES = 10000;
// Room for the home folder of a "~/" name; a longer one cannot make a name
// that fits fileName anyway.
constexpr int HOME_BYTES = 1024;

// How the command line's arguments are taken.
enum ArgumentKind {
    ARG_OPTION,          // "/" and letters: an option
    ARG_NAME,            // a file name
    ARG_END_OF_OPTIONS,  // the first "--": every argument after it is a name
    ARG_LONG,            // "--" and a word
};

// The graphics colour index of a colour number: blue, red and green planes.
int gfxcolour(int colour) { return (colour & 4 ? 1 : 0) | (colour & 2 ? 2 : 0) | (colour & 1 ? 4 : 0); }

// A decimal integer as the C library's atoi reads it: leading spaces and tabs,
// one sign, digits up to the first other character, 0 when there are none.
int readnumber(const char *s) {
    while (*s == ' ' || *s == '\t') s++;
    int sign = 1;
    if (*s == '+' || *s == '-') sign = *s++ == '-' ? -1 : 1;
    int value = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if (value < NUMBER_CAP) value = value * 10 + (*s - '0');
    return sign * value;
}

// A..Z to a..z in place; every other byte, Shift-JIS included, as it is.
void lowercase(char *s) {
    for (; *s; s++)
        if (*s >= 'A' && *s <= 'Z') *s = static_cast<char>(*s - 'A' + 'a');
}

bool startswith(const char *s, const char *prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// An absolute path begins with "/" as an option does. It is taken as a path
// when another "/" follows its first character and the folder up to its last
// "/" exists: no option's letters or value make that.
bool isabsolutepath(const char *arg) {
    const char *last = std::strrchr(arg + 1, '/');
    if (!last) return false;
    const std::string folder(arg, last == arg + 1 ? last + 1 : last);
    const int attr = dos_getattr(folder.c_str());
    return attr >= 0 && (attr & DOS_ATTR_FOLDER);
}

std::vector<ArgumentKind> classify(int argc, char **argv) {
    std::vector<ArgumentKind> kinds(static_cast<std::size_t>(argc), ARG_NAME);
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (optionsEnded) continue;
        if (std::strcmp(arg, "--") == 0) {
            kinds[i] = ARG_END_OF_OPTIONS;
            optionsEnded = true;
        } else if (startswith(arg, "--")) {
            kinds[i] = ARG_LONG;
        } else if (arg[0] == '/' && !isabsolutepath(arg)) {
            kinds[i] = ARG_OPTION;
        }
    }
    return kinds;
}

// The argument that names the file to load: the first one (a --word aside)
// when it is a name, else the one right after "--"; 0 for none.
int filenameargument(const std::vector<ArgumentKind> &kinds) {
    // A --word takes no place: "tebra --utf8 art.txt" names art.txt.
    bool first = true;
    for (std::size_t i = 1; i < kinds.size(); i++) {
        if (kinds[i] == ARG_LONG) continue;
        if (kinds[i] == ARG_NAME && first) return static_cast<int>(i);
        if (kinds[i] == ARG_END_OF_OPTIONS) return i + 1 < kinds.size() ? static_cast<int>(i + 1) : 0;
        first = false;
    }
    return 0;
}

void reporttoolong() { conprintf(MSG_OPT_NAME_TOO_LONG, FILENAME_BYTES - 1); }

// fileName <- `arg`, a leading "~/" read as the home folder; false, reported,
// when the name does not fit.
bool takefilename(const char *arg) {
    char home[HOME_BYTES] = "";
    const char *rest = arg;
    if (startswith(arg, "~/")) {
        if (!dos_getenv("HOME", home, sizeof home)) {
            conprintf("%s", MSG_OPT_NO_HOME);
            return false;
        }
        const std::size_t length = std::strlen(home);
        if (length > 0 && home[length - 1] == '/') home[length - 1] = '\0';
        rest = arg + 1;
    }
    if (std::strlen(home) + std::strlen(rest) >= FILENAME_BYTES) {
        reporttoolong();
        return false;
    }
    std::strcpy(ed.fileName, home);
    std::strcat(ed.fileName, rest);
    return true;
}

// `config` <- `name`, with ".cfg" when it has no "."; false, reported, when
// that does not fit.
bool takeconfigname(const char *name, char config[FILENAME_BYTES]) {
    const bool dotted = std::strchr(name, '.') != nullptr;
    if (std::strlen(name) + (dotted ? 0 : 4) >= FILENAME_BYTES) {
        reporttoolong();
        return false;
    }
    std::strcpy(config, name);
    if (!dotted) std::strcat(config, ".cfg");
    return true;
}

// The options of the configuration file and its palette blocks; false when
// any line was in error. A file that cannot be opened has no options, and
// neither has a FIFO or a device (which may never end).
bool readconfig(const char *name) {
    DosFile *file = dos_open(name, DosOpen::Read);
    if (!file) return true;
    if (!dos_isfile(file)) {
        dos_close(file);
        return true;
    }
    char line[CONFIG_LINE_BYTES];
    int number = 0;
    bool inPalette = false, sound = true;
    int page = 0;
    while (dos_gets(line, sizeof line, file)) {
        if (++number > MAX_CONFIG_LINES) {
            conprintf(MSG_OPT_CONFIG_LINE, number);
            sound = false;
            break;
        }
        if (inPalette) {
            if (startswith(line, "//"))
                inPalette = false;
            else if (page < PALETTE_PAGES)
                parsepalette(line, page++);
            continue;
        }
        lowercase(line);
        bool wrong = false;
        switch (line[0]) {
        case '\t':
        case ' ':
        case '\n':
        case '\0':
        case ';': break;
        case '/':
            if (startswith(line + 1, "dot")) {
                std::memset(ed.palette, 0x20, sizeof ed.palette);
                inPalette = true;
                page = 0;
            } else {
                wrong = setoption(line + 1) != 0;
            }
            break;
        default: wrong = true;
        }
        if (wrong) {
            conprintf(MSG_OPT_CONFIG_LINE, number);
            sound = false;
        }
    }
    dos_close(file);
    return sound;
}

// --help and --version end the program here, --utf8 is the option /utf8;
// an unknown word is an error.
// False after an unknown word.
bool longoptions(int argc, char **argv, const std::vector<ArgumentKind> &kinds) {
    for (int i = 1; i < argc; i++) {
        if (kinds[i] != ARG_LONG) continue;
        if (std::strcmp(argv[i], "--help") == 0) {
            conprintf("%s%s", MSG_USAGE, MSG_HELP);
            abortprogram(0);
        }
        if (std::strcmp(argv[i], "--utf8") == 0) {
            setoption("utf8");
            continue;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            conprintf(MSG_VERSION, static_cast<double>(ed.version));
            abortprogram(0);
        }
    }
    for (int i = 1; i < argc; i++) {
        if (kinds[i] == ARG_LONG && std::strcmp(argv[i], "--utf8") != 0) {
            errprintf(MSG_OPT_UNKNOWN, argv[i]);
            errprintf("%s", MSG_USAGE);
            return false;
        }
    }
    return true;
}

void setcolour(char target, int n) {
    const std::uint8_t attr = colourattr(n);
    const std::uint8_t colour = static_cast<std::uint8_t>(n);
    switch (target) {
    case 'k':
        ed.attrText = attr;
        ed.attrTextReverse = attr | ATTR_REVERSE;
        ed.colourText = colour;
        break;
    case 'm':
        ed.attrMenu = attr;
        ed.attrMenuReverse = attr | ATTR_REVERSE;
        ed.colourMenu = colour;
        ed.gfxFrameColour = static_cast<std::int16_t>(gfxcolour(n));
        break;
    default: ed.attrPreview = attr; ed.colourPreview = colour;
    }
}

int badcommand() {
    conprintf("%s\n", MSG_OPT_BAD_COMMAND);
    return 1;
}

}  // namespace

int setoption(const char *text) {
    switch (text[0]) {
    case 'c': {
        const char target = text[1];
        if (target != 'k' && target != 'm' && target != 'u') return badcommand();
        const int n = readnumber(text + 2);
        if (n < 0 || n > MAX_COLOUR) {
            conprintf("%s\n", MSG_OPT_BAD_COLOUR);
            return 1;
        }
        setcolour(target, n);
        return 0;
    }
    case 'f': return 0;
    case 'u':
        // A configuration line brings its line end and maybe spaces.
        if (!startswith(text, "utf8") || (text[4] != '\0' && std::strchr(" \t\r\n", text[4]) == nullptr))
            return badcommand();
        ed.utf8Files = 1;
        return 0;
    case 'w': {
        const int n = readnumber(text + 1);
        if (n < MIN_WIDTH || n > MAX_WIDTH) {
            conprintf(MSG_OPT_BAD_WIDTH, MAX_WIDTH);
            return 1;
        }
        ed.sheetWidth = static_cast<std::int16_t>(n);
        return 0;
    }
    default: return badcommand();
    }
}

int readoptions(int argc, char **argv) {
    ed.fileName[0] = '\0';
    const std::vector<ArgumentKind> kinds = classify(argc, argv);
    if (!longoptions(argc, argv, kinds)) return 1;
    bool sound = true;
    const int named = filenameargument(kinds);
    if (named > 0) sound = takefilename(argv[named]);

    // The options are every other argument but the "--".
    std::vector<int> options;
    for (int i = 1; i < argc; i++)
        if (i != named && kinds[i] != ARG_END_OF_OPTIONS && kinds[i] != ARG_LONG) options.push_back(i);

    char config[FILENAME_BYTES];
    std::strcpy(config, DEFAULT_CONFIG);
    for (int i : options) {
        if (kinds[i] == ARG_NAME)
            conprintf(MSG_OPT_BAD_ARGUMENT, i);
        else if (argv[i][1] == 'f' || argv[i][1] == 'F')
            sound = takeconfigname(argv[i] + 2, config) && sound;
    }
    sound = readconfig(config) && sound;

    for (int i : options) {
        if (kinds[i] == ARG_NAME) {
            conprintf("%s", MSG_OPT_NEEDS_SLASH);
            sound = false;
            continue;
        }
        lowercase(argv[i]);
        sound = setoption(argv[i] + 1) == 0 && sound;
    }
    return sound ? 0 : 1;
}

void parsepalette(const char *text, int page) {
    int cell = 0;
    int pending = -1;
    for (int i = 0; i < 40 && cell < PALETTE_CELLS; i++) {
        std::uint8_t byte = static_cast<std::uint8_t>(text[i]);
        if (byte == 0 || byte == '\n') break;
        std::uint8_t *slot = ed.palette[page][cell];
        if (pending >= 0) {
            slot[0] = static_cast<std::uint8_t>(pending);
            slot[1] = byte;
            cell++;
            pending = -1;
        } else if (kanjitype(byte, BYTE_SINGLE) == BYTE_LEAD) {
            pending = byte;
        } else {
            slot[0] = byte;
            slot[1] = 0x20;
            cell++;
        }
    }
}
