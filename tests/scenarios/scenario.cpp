// The scenario fixture: folders, runs of the built program, the text trace and snapshots.
#include "scenario.h"

#include "platform/gfx/palette.h"
#include "platform/screen/png.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Starts the built program on a scripted input in a temporary folder, waits for it to end and
// turns the trace it leaves into lists that checks can query. A test chains steps into a Script,
// Run writes them to script.txt and names that file in the child's environment, and ReadTrace then
// fills texts, beeps and snapshots. Those lists are tied together by snapshotsBefore, the number
// of snapshots traced earlier, which queries by snapshot name compare against. SetUp has to make
// the folder before any file is touched, and a run that starts replaces the lists of the one
// before.
extern char **environ;

namespace fs = std::filesystem;

namespace keys {
uint16_t Alt(char letter) {
    // Scan codes of the letter keys on the US layout.
    static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    // Setting bit 0x20 folds upper case to lower, and it also means the zero fillers in the table
    // can never match.
    char lower = char(letter | 0x20);
    // The index is the distance from scan code 0x10, so the fillers must keep their number: 'd' is
    // at index 16, which gives 0x20 and the key code 0x2000.
    for (int i = 0; i < int(sizeof rows); ++i)
        if (rows[i] == lower) return uint16_t((0x10 + i) << 8);
    return 0;
}
} // namespace keys

fs::path BuildFolder() {
    return J8_BINARY_DIR;
}
fs::path BuiltProgram() {
    return BuildFolder() / "j8cut";
}
fs::path BuiltCutProgram() {
    return BuildFolder() / "cutexec";
}

// Script

namespace {
std::string Hex(uint16_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}
} // namespace

// The shift state is written only when it is not zero; to_string prints it as a decimal number,
// where appending the uint8_t itself would add a raw character.
Script &Script::Key(uint16_t code, uint8_t shift) {
    text += "key " + Hex(code);
    if (shift) text += " " + std::to_string(shift);
    text += "\n";
    return *this;
}
Script &Script::Type(const std::string &t) {
    return Line("type " + t);
}
Script &Script::Move(int x, int y) {
    return Line("move " + std::to_string(x) + " " + std::to_string(y));
}
Script &Script::Click(int x, int y, const char *button) {
    return Line("click " + std::to_string(x) + " " + std::to_string(y) + " " + button);
}
Script &Script::Down(int x, int y, const char *button) {
    return Line("down " + std::to_string(x) + " " + std::to_string(y) + " " + button);
}
Script &Script::Up(int x, int y, const char *button) {
    return Line("up " + std::to_string(x) + " " + std::to_string(y) + " " + button);
}
Script &Script::Wait(int ms) {
    return Line("wait " + std::to_string(ms));
}
Script &Script::Snapshot(const std::string &name) {
    return Line("snapshot " + name);
}
Script &Script::Signal(int number) {
    return Line("signal " + std::to_string(number));
}
// One call is one line of the script, so a line break inside the argument would begin another
// step.
Script &Script::Line(const std::string &line) {
    text += line + "\n";
    return *this;
}

// Pictures

Rgb Picture::At(int x, int y) const {
    // Outside the picture, or in an empty one, the answer is black, which can't be told from a
    // real black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Rows lie one after the other without padding, three bytes a pixel: at width 640, pixel (5,
    // 2) starts at byte (2 * 640 + 5) * 3 = 3855.
    const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

int Picture::Count(int left, int top, int right, int bottom, Rgb colour) const {
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, width - 1); ++x)
            if (At(x, y) == colour) ++n;
    return n;
}

// The rectangle is clipped to this picture only. Where other is smaller, its pixels read as black
// and count as different unless they are black here too.
int Picture::Differences(const Picture &other, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, width - 1); ++x)
            if (!(At(x, y) == other.At(x, y))) ++n;
    return n;
}

Rgb StandardColour(int index) {
    GfxPalette palette;
    Rgb c;
    palette.Rgb8(index, c.r, c.g, c.b);
    return c;
}

// The fixture

void Scenario::SetUp() {
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The program keeps paths in 80 characters, as DOS did: the folder has a short name of its
    // own, and the build folder links to it under the scenario's name.
    fs::path link = BuildFolder() / "testrun" / "scenarios" /
                    (std::string(info->test_suite_name()) + "." + info->name());
    // Errors stored here are ignored on purpose in the cleanup: on a first run there is neither a
    // link nor an old folder.
    std::error_code ec;
    // The old folder has a random name that only the link records, so it must go before the link
    // does.
    if (fs::is_symlink(link, ec)) fs::remove_all(fs::read_symlink(link, ec), ec);
    fs::remove_all(link, ec);
    fs::create_directories(link.parent_path());
    std::string pattern = (fs::temp_directory_path() / "j8sc-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    folder = pattern;
    // A failure to make the link doesn't stop the test, which works through folder alone.
    fs::create_directory_symlink(folder, link, ec);
    fs::copy_file(BuildFolder() / "RES_DE.DAT", folder / "RES_DE.DAT");
    for (const char *help : {"HELP_DE.DAT", "SHELP_DE.DAT"})
        if (fs::exists(BuildFolder() / help)) fs::copy_file(BuildFolder() / help, folder / help);
    // The filter modules, named as the program looks for them.
    for (const fs::directory_entry &entry : fs::directory_iterator(BuildFolder())) {
        std::string name = entry.path().filename().string();
        const std::string prefix = "libfilter_";
        if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".so") continue;
        // Cuts off the prefix and the three characters of ".so": libfilter_abc.so becomes abc, and
        // is copied as ABC.DLL.
        std::string module = name.substr(prefix.size(), name.size() - prefix.size() - 3);
        for (char &c : module)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), folder / (module + ".DLL"));
    }
    for (const char *settings : {"D8IVU.CFG", "D8IVU.POS"})
        fs::copy_file(fs::path(J8_SCENARIO_DATA) / settings, folder / settings);
}

void Scenario::Fresh() {
    fs::remove(folder / "D8IVU.CFG");
    fs::remove(folder / "D8IVU.POS");
}

bool Scenario::Exists(const std::string &name) const {
    return fs::exists(folder / name);
}

// A missing file reads as an empty string; use Exists to tell it from an empty file.
std::string Scenario::Read(const std::string &name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Scenario::Write(const std::string &name, const std::string &bytes) const {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

RunResult Scenario::Run(const Script &script, const std::vector<std::string> &env,
                        const std::vector<std::string> &args, int timeoutSeconds) {
    Write("script.txt", script.Text());
    // Results of an earlier run in the same folder must go, or a program that dies before tracing
    // would seem to have drawn the old texts.
    fs::remove(folder / "trace.txt");
    fs::remove(folder / "output.txt");

    std::vector<std::string> environment;
    for (char **e = environ; *e; ++e) {
        std::string entry = *e;
        // Settings from the developer's shell are dropped so that they can't change the outcome of
        // a scenario.
        if (entry.rfind("J8CUT_", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0) continue;
        environment.push_back(entry);
    }
    environment.push_back("J8CUT_SCREEN=headless");
    // The simulated machine unless the test chooses its own.
    bool machineChosen = false;
    // The default is left out when the test sets its own machine, because two entries of one name
    // would leave it open which one the program reads.
    for (const std::string &e : env)
        if (e.rfind("J8CUT_MACHINE=", 0) == 0) machineChosen = true;
    if (!machineChosen) environment.push_back("J8CUT_MACHINE=sim");
    environment.push_back("J8CUT_SCRIPT=" + (folder / "script.txt").string());
    environment.push_back("J8CUT_TEXT_TRACE=" + (folder / "trace.txt").string());
    for (const std::string &e : env)
        environment.push_back(e);
    std::vector<std::string> argv = {BuiltProgram().string()};
    argv.insert(argv.end(), args.begin(), args.end());

    // These arrays point into the strings of argv and environment, so neither vector may change
    // from here until the spawn.
    std::vector<char *> argp, envp;
    for (std::string &a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string output = (folder / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of descriptor 1. Sharing one open file keeps a single write
    // position, so output and errors don't overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The child changes folder before the program is started, so the program's path must not be
    // relative to the test's own folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The program gets a process group of its own, whose leader's parent is this test in the
    // same session: so the group never counts as orphaned, and a scenario that stops the
    // program (SIGSTOP, as a hung program) while its cut program ends does not have the kernel
    // send it SIGHUP, whatever group and session the test runner gave this process.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    RunResult result;
    // posix_spawn returns the error number instead of setting errno, hence strerror(spawned)
    // below.
    int spawned = posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argp[0] << ": " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // WNOHANG makes waitpid return 0 while the child still runs; status is meaningful only once it
    // returns something else.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child, so that status reports SIGKILL and the result gets its
            // signal while exitCode stays -1.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program ran past " << timeoutSeconds << " s and was killed";
            break;
        }
        // Runs on this same thread, so a callback that blocks also holds up the check of the
        // deadline.
        if (duringRun) duringRun(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.output = Read("output.txt");
    ReadTrace();
    return result;
}

// Each line is a kind, a time and the fields of that kind; other kinds are skipped. Without a
// trace file all three lists end up empty.
void Scenario::ReadTrace() {
    texts.clear();
    beeps.clear();
    snapshots.clear();
    std::ifstream in(folder / "trace.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        long long ms = 0;
        words >> kind >> ms;
        if (kind == "snapshot") {
            std::string name;
            words >> name;
            snapshots.push_back(name);
        } else if (kind == "text") {
            TracedText t;
            t.ms = ms;
            words >> t.x >> t.y >> t.width >> t.height >> t.font >> t.colour;
            // Takes the rest of the line, so spaces within the text survive; only the one
            // separating it from the colour is removed next.
            std::getline(words, t.text);
            if (!t.text.empty() && t.text[0] == ' ') t.text.erase(0, 1);
            // Relies on the trace being in order: the snapshots read so far are those taken before
            // this text.
            t.snapshotsBefore = int(snapshots.size());
            texts.push_back(t);
        } else if (kind == "beep") {
            TracedBeep b;
            b.ms = ms;
            words >> b.frequency >> b.duration;
            b.snapshotsBefore = int(snapshots.size());
            beeps.push_back(b);
        }
    }
}

// When a name was used twice, the first snapshot of that name counts.
int Scenario::SnapshotIndex(const std::string &name) const {
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots[i] == name) return int(i);
    ADD_FAILURE() << "no snapshot " << name << " in the trace";
    return -1;
}

int Scenario::Beeps(const std::string &afterSnapshot, const std::string &beforeSnapshot) const {
    // A tone between snapshots i and i + 1 has snapshotsBefore equal to i + 1. With a, b and c
    // taken in turn, Beeps("a", "c") gives first 1 and last 2, the two gaps between them.
    int first = 0, last = int(snapshots.size());
    if (!afterSnapshot.empty()) first = SnapshotIndex(afterSnapshot) + 1;
    if (!beforeSnapshot.empty()) last = SnapshotIndex(beforeSnapshot);
    int count = 0;
    // Entries with frequency 0 are not counted as tones.
    for (const TracedBeep &b : beeps)
        if (b.frequency > 0 && b.snapshotsBefore >= first && b.snapshotsBefore <= last) ++count;
    return count;
}

bool Scenario::Shown(const std::string &part, const std::string &beforeSnapshot,
                     bool onlySince) const {
    // One more than any text can have, so without a name every text passes. onlySince needs a
    // named snapshot, since no text equals this limit.
    int limit = int(snapshots.size()) + 1;
    if (!beforeSnapshot.empty()) {
        limit = -1;
        for (size_t i = 0; i < snapshots.size(); ++i)
            if (snapshots[i] == beforeSnapshot) {
                // For the second snapshot the limit is 1: texts with 0 or 1 snapshots before them
                // pass, and with onlySince just those with 1.
                limit = int(i);
                break;
            }
        if (limit < 0) {
            ADD_FAILURE() << "no snapshot " << beforeSnapshot << " in the trace";
            return false;
        }
    }
    for (const TracedText &t : texts)
        if (t.snapshotsBefore <= limit && (!onlySince || t.snapshotsBefore == limit) &&
            t.text.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<TracedText> Scenario::Find(const std::string &part) const {
    std::vector<TracedText> found;
    for (const TracedText &t : texts)
        if (t.text.find(part) != std::string::npos) found.push_back(t);
    return found;
}

Picture Scenario::Snapshot(const std::string &name) const {
    Picture picture;
    std::string error;
    if (!ReadPngRgb((folder / name).string(), picture.width, picture.height, picture.rgb, &error)) {
        ADD_FAILURE() << "snapshot " << name << ": " << error;
        // Drops whatever was read before the error, so that Empty() holds and Count and
        // Differences on the result give 0.
        picture = {};
    }
    return picture;
}
