// Two copies of a program with a tab group, of one user or of two: each keeps its own selection,
// neither repaints the other's tabs, and neither leaves anything in the temporary folder.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two skin pictures; the peer counts a tab as pressed when its centre pixel equals kPressed,
// which it gets by name on its command line.
const QColor kNormal(200, 0, 0);
const QColor kPressed(0, 0, 200);
// Used as both the user id and the group id of the second copy.
constexpr uid_t kOtherUser = 65534; // nobody

/// A folder every user can read: the peer program, its skin and an empty temporary folder.
class PeerFolder {
public:
    // Owner has full access while group and others may read and enter, so a copy running as
    // another user can reach the program and the skin.
    PeerFolder() {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                QFile::ExeGroup);
        // QX_TAB_GROUP_PEER is the peer program's path; the copy lives in the folder other users
        // can read.
        QFile::copy(QStringLiteral(QX_TAB_GROUP_PEER), program());
        solid("n.png", kNormal);
        solid("p.png", kPressed);
        for (const QString& name : {QStringLiteral("tmp"), QStringLiteral("home")}) {
            QDir().mkpath(path(name));
            // World-writable with the sticky bit, as /tmp is.
            ::chmod(qPrintable(path(name)), 01777);
        }
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString program() const { return path(QStringLiteral("tab_group_peer")); }

private:
    void solid(const char* name, QColor colour) const {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(path(QLatin1String(name)), "PNG");
    }
    QTemporaryDir m_dir;
};

/// Starts the peer (as `user` when it is not -1) and waits for its "ready".
bool startPeer(QProcess& peer, const PeerFolder& folder, int selectId, int user) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", folder.path("tmp"));
    env.insert("HOME", folder.path("home"));
    env.insert("XDG_CACHE_HOME", folder.path("home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // A session's runtime folder of the user's own, as every login has.
    const uid_t uid = user >= 0 ? static_cast<uid_t>(user) : ::geteuid();
    // One runtime folder per uid under home, owned by that uid and group with mode 0700; chown to
    // another user needs root, which the test checks before asking for one.
    const QString runtime = folder.path(QStringLiteral("home/run-%1").arg(uid));
    QDir().mkpath(runtime);
    if (::chown(qPrintable(runtime), uid, static_cast<gid_t>(user >= 0 ? user : int(::getegid()))) != 0 ||
        ::chmod(qPrintable(runtime), 0700) != 0) {
        return false;
    }
    env.insert("XDG_RUNTIME_DIR", runtime);
    peer.setProcessEnvironment(env);
    // The peer's errors go to the test's own stderr, while its stdout stays readable for the ready
    // and report lines.
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{folder.program(), folder.path(QString()), QString::number(selectId), kPressed.name()};
    // Prepended in reverse, so the command becomes setpriv --reuid=N --regid=N --clear-groups --
    // program skin id colour.
    if (user >= 0) {
        args.prepend(QStringLiteral("--"));
        args.prepend(QStringLiteral("--clear-groups"));
        args.prepend(QStringLiteral("--regid=%1").arg(user));
        args.prepend(QStringLiteral("--reuid=%1").arg(user));
        peer.start(QStringLiteral("setpriv"), args);
    } else {
        peer.start(args.takeFirst(), args);
    }
    // Fails unless the process starts within 10 s and its first output, within 30 s, is the line
    // ready.
    return peer.waitForStarted(10000) && peer.waitForReadyRead(30000) && peer.readLine().trimmed() == "ready";
}

QByteArray report(QProcess& peer) {
    peer.write("report\n");
    // Any line makes the peer answer; a partial answer waits for more output, and on timeout the
    // returned text shows up in QCOMPARE's mismatch.
    while (!peer.canReadLine()) {
        if (!peer.waitForReadyRead(30000)) {
            return "no answer";
        }
    }
    return peer.readLine().trimmed();
}

} // namespace

class TestTabGroupProcesses : public QObject {
    Q_OBJECT
private slots:
    void copiesKeepTheirOwnSelection_data() {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("same user") << false;
        QTest::newRow("another user") << true;
    }
    void copiesKeepTheirOwnSelection() {
        QFETCH(bool, otherUser);
        // On CI a missing root fails the row instead of skipping it, so the row cannot pass
        // unseen.
        if (otherUser && ::geteuid() != 0) {
            if (qEnvironmentVariableIsSet("CI")) {
                QFAIL("the second copy runs as another user only when the test runs as root");
            }
            QSKIP("the second copy runs as another user only when the test runs as root");
        }
        PeerFolder folder;
        QProcess first;
        QProcess second;
        QVERIFY(startPeer(first, folder, 5, -1));
        QVERIFY(startPeer(second, folder, 6, otherUser ? int(kOtherUser) : -1));

        // Each answer ends in a comma because the peer prints one after every pressed id.
        QCOMPARE(report(second), QByteArray("selected=6 pressed=6,"));
        QCOMPARE(report(first), QByteArray("selected=5 pressed=5,"));

        for (QProcess* peer : {&first, &second}) {
            // Closing stdin ends the peer's read loop, so it exits with 0.
            peer->closeWriteChannel();
            QVERIFY(peer->waitForFinished(30000));
            QCOMPARE(peer->exitCode(), 0);
        }
        // Hidden entries count too, so a dot file left in TMPDIR fails the check.
        QVERIFY2(QDir(folder.path("tmp")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 "a copy left files in the temporary folder");
    }
};

QTEST_GUILESS_MAIN(TestTabGroupProcesses)
#include "TabGroupProcessesTest.moc"
