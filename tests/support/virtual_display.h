// A virtual X display of the test's own: Xvfb picks a free display number itself and writes it
// to a pipe once it takes connections, so that tests running at the same time never share one
// or race for one. DISPLAY names it while the object lives.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

class VirtualDisplay {
public:
    // With `own` false a display that is already set is used as it is; with `own` true the test
    // always gets a fresh server, whatever DISPLAY says.
    explicit VirtualDisplay(bool own = false) {
        if (!own && std::getenv("DISPLAY")) return;
        const char *candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        const char *xvfb = nullptr;
        for (const char *c : candidates)
            if (::access(c, X_OK) == 0) xvfb = c;
        if (!xvfb) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execl(xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return;
        }
        std::string number;
        struct pollfd ready = {fds[0], POLLIN, 0};
        // Give it up to 20 seconds: a loaded machine starts a server slowly.
        while (::poll(&ready, 1, 20000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            Stop();
            return;
        }
        const char *old = std::getenv("DISPLAY");
        if (old) saved = old, hadSaved = true;
        display = ":" + number;
        ::setenv("DISPLAY", display.c_str(), 1);
        started = true;
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    ~VirtualDisplay() { Stop(); }

    bool Started() const { return started; }
    const std::string &Name() const { return display; }

    void Stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (started) {
            if (hadSaved)
                ::setenv("DISPLAY", saved.c_str(), 1);
            else
                ::unsetenv("DISPLAY");
        }
        started = false;
    }

private:
    pid_t pid = -1;
    bool started = false;
    bool hadSaved = false;
    std::string saved;
    std::string display;
};
