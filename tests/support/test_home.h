#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace skarvel_test {

// A home folder of the test's own, so that a test run by hand (without CTest's HOME) never
// reaches the user's Downloads, data folder, settings or configuration. Made before the
// application object, it points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_STATE_HOME and TMPDIR into a new private folder under the temporary folder, which goes
// with the object. Child processes inherit it.
class TestHome {
public:
    // program: argv[0], which names the folder.
    explicit TestHome(const char* program);
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    // The folder is made and the environment points into it; otherwise why not is printed.
    bool isReady() const { return !path_.isEmpty(); }
    // With the application object made: every folder Qt will write to lies inside the home,
    // else the first that does not is printed and the test must not run.
    bool verify() const;

    // The home, without links.
    const QString& path() const { return path_; }
    // HOME before this one.
    const QString& previousHome() const { return previousHome_; }

    // The one of this process, or null.
    static const TestHome* current();

    // The first of Qt's home, standard and settings folders, and of the environment's, that
    // does not lie inside root once links are resolved, as a message; empty when all do.
    static QString problem(const QString& root);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    QString previousHome_;
};

}  // namespace skarvel_test
