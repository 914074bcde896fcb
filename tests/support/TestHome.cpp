// Linked into every test program: before main() it gives the program a home
// of its own, made fresh under the build tree and removed when the program
// ends. What Qt and the libraries below it keep for a user (the file dialogs'
// history, font and shader caches, the tile cache, QStandardPaths' test
// folders, the runtime folder) then stays out of the real home and out of
// /tmp, also for the programs a test starts, which inherit it, and also when
// a test program is run by hand.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

class TestHome
{
public:
    TestHome() : m_owner(::getpid())
    {
        std::string home = NYK_TEST_HOMES;
        ::mkdir(home.c_str(), 0755);
        home += '/';
        home += program_invocation_short_name;
        home += ".XXXXXX";
        if (!::mkdtemp(home.data())) {
            std::perror("no home for the test under " NYK_TEST_HOMES);
            std::abort();
        }
        m_home = home;
        // Qt takes a runtime folder only when it is the user's own with mode 0700.
        const std::string runtime = home + "/runtime";
        ::mkdir(runtime.c_str(), 0700);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    ~TestHome()
    {
        // A forked child that ends through exit() leaves the home to its parent.
        if (::getpid() == m_owner)
            ::nftw(m_home.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

private:
    const pid_t m_owner;
    std::string m_home;
};

const TestHome testHome;

} // namespace
