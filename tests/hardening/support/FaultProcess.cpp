/*
 * Makes file operations fail and starts the processes in which they do. Either capabilities are
 * dropped, so that file modes bind root too, or libfiu's fault points answer with ENOSPC. runChild
 * starts this same executable again through the shell, with the wrappers preloaded if asked, and
 * the child then switches the points itself. In a build without libfiu's headers that switching
 * does nothing.
 */
#include "tests/hardening/support/FaultProcess.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#if __has_include(<fiu-control.h>)
#include <fiu-control.h>
#include <fiu.h>
#define TARVELO_HAVE_FIU 1
#endif

namespace hardentest {

namespace {

const char* const kWritePoints[] = {"posix/io/rw/write",     "posix/io/rw/pwrite",
                                    "posix/io/rw/writev",    "posix/io/rw/pwritev",
                                    "posix/io/rw/ftruncate", "posix/io/rw/truncate"};

} // namespace

std::string fiuMissing() {
#ifndef TARVELO_HAVE_FIU
    return "built without libfiu (Debian packages fiu-utils, libfiu-dev)";
#else
    if (!std::filesystem::exists(kFiuPreload))
        return "libfiu's POSIX wrappers are missing (Debian package fiu-utils)";
    return "";
#endif
}

bool dropFileOverrides() {
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the call passes 64 capability bits as two 32-bit halves, so the array needs
    // both elements. The three dropped here have numbers below 32 and lie in the first.
    __user_cap_data_struct caps[2]{};
    if (syscall(SYS_capget, &head, caps) != 0)
        return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // Each bit leaves both sets: the kernel refuses an effective bit that is not permitted,
        // and one still permitted could be raised again.
        caps[0].effective &= ~(1u << cap);
        caps[0].permitted &= ~(1u << cap);
    }
    return syscall(SYS_capset, &head, caps) == 0;
}

bool canDropFileOverrides() {
    if (geteuid() != 0)
        return true;
    // The drop is tried in a forked process because it cannot be undone; this one keeps its
    // capabilities.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(dropFileOverrides() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void failWithNoSpace(bool opens) {
#ifdef TARVELO_HAVE_FIU
    fiu_init(0);
    // The wrappers take the errno to report from this pointer-sized value.
    void* noSpace = reinterpret_cast<void*>(intptr_t(ENOSPC));
    if (opens)
        fiu_enable("posix/io/oc/open", 1, noSpace, 0);
    else
        for (const char* p : kWritePoints)
            fiu_enable(p, 1, noSpace, 0);
#else
    (void)opens;
#endif
}

void stopFailing() {
#ifdef TARVELO_HAVE_FIU
    // Both sets are switched off, since nothing records which one was turned on.
    for (const char* p : kWritePoints)
        fiu_disable(p);
    fiu_disable("posix/io/oc/open");
#endif
}

bool runChild(const std::string& name, const std::vector<std::string>& env, bool fiu,
              const std::filesystem::path& output) {
    std::string command;
    for (const std::string& e : env) {
        // Only the value is quoted, as the shell needs the name and "=" bare to see an assignment:
        // NAME=full disk becomes NAME='full disk'. A value must not contain a single quote.
        const auto eq = e.find('=');
        command += e.substr(0, eq + 1) + "'" + e.substr(eq + 1) + "' ";
    }
    if (fiu)
        command += std::string("LD_PRELOAD=") + kFiuPreload + " ";
    // The sanitizer runtime need not come first in the library list for this run.
    command += "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 '/proc/" +
               std::to_string(getpid()) + "/exe' --child " + name + " >'" + output.string() +
               "' 2>&1";
    // The path in the command carries this process's own pid, because /proc/self would mean the
    // shell by the time it is looked up.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace hardentest
