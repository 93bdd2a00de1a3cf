// Start-up failures of the real program: the box, the exit code, and nothing created.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "app/controls/Dialogs.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FileBytes.h"

namespace {

// What the program's start-up left in `dir`: its exit code and its one box.
struct TStoppedStartup {
  int ExitCode = -1;
  QString Caption;
  int Type = -1;
  QString Text;
};

TStoppedStartup RunStartup(const TTempWorkDir& dir) {
  QProcess program;
  program.setWorkingDirectory(dir.Path());
  program.start(QStringLiteral(STARTUP_PROBE), {});
  EXPECT_TRUE(program.waitForFinished(30000)) << "start-up did not stop";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  const QList<QByteArray> boxes = program.readAllStandardOutput().split('\x1e');
  EXPECT_EQ(boxes.size(), 2) << "one box";
  const QString box = QString::fromUtf8(boxes[0]);
  return {program.exitCode(), box.section(u'\n', 0, 0), box.section(u'\n', 1, 1).toInt(),
          box.section(u'\n', 2)};
}

// "<sentence>\r\nException EDatabaseError in module startup_probe at <address>.\r\n<message>\r\n"
QRegularExpression DatabaseErrorBox(const QString& sentence, const QString& message) {
  return QRegularExpression(
      QStringLiteral(
          "^%1\r\nException EDatabaseError in module startup_probe at [0-9A-F]{16}\\.\r\n%2\r\n$")
          .arg(QRegularExpression::escape(sentence), message));
}

struct TStartupFailure {
  const char* Name;
  void (*Prepare)(const QString& db);
  const char16_t* Sentence;  // the operator's, first; %1: the file's full path
  const char* Message;       // the technical one, as the box shows it, full stop included
};

TEST(Startup, AnUnusableRegisterStopsStartUpWithTheErrorBoxAndExitCode1) {
  const TStartupFailure failures[] = {
      {"no db.mdb", [](const QString&) {},
       u"Не удалось открыть базу данных %1: файла нет или к нему нет доступа. Запустите программу "
       u"из папки с "
       u"файлом db.mdb или проверьте права на него.",
       "unable to open database file."},
      {"no table Clients",
       [](const QString& db) { ExecuteSql(db, QStringLiteral("CREATE TABLE Bags (x)")); },
       u"В базе данных %1 нет таблицы Clients. Проверьте, что это файл db.mdb этой программы.",
       "no such table: Clients."},
      // Read as it was, every row would show the column's name as its bag number.
      {"no column \"Номер сумки\"",
       [](const QString& db) {
         ExecuteSql(db, QStringLiteral(
                            "CREATE TABLE Clients (\"Номер пакета\", \"Получатель\", \"Счет\", "
                            "\"Инн\", \"Символ\", \"ФИО\"); INSERT INTO Clients DEFAULT VALUES"));
       },
       u"В базе данных %1 в таблице сумок нет столбца «Номер сумки». Верните столбец или возьмите "
       u"файл db.mdb "
       u"этой программы.",
       "no such column: Номер сумки."},
      {"not a database",
       [](const QString& db) {
         QFile file(db);
         file.open(QIODevice::WriteOnly);
         file.write(QByteArray(4096, 'x'));
       },
       u"Файл %1 не является базой данных программы. Восстановите db.mdb из резервной копии.",
       "file is not a database."},
  };
  for (const TStartupFailure& failure : failures) {
    SCOPED_TRACE(failure.Name);
    TTempWorkDir dir;
    const QString db = dir.Path(QStringLiteral("db.mdb"));
    failure.Prepare(db);
    const QStringList filesBefore = dir.Files();
    const QByteArray bytesBefore = ReadFile(db);

    const TStoppedStartup stopped = RunStartup(dir);
    EXPECT_EQ(stopped.ExitCode, 1);
    EXPECT_EQ(stopped.Caption, QStringLiteral("Application Error"));
    EXPECT_EQ(stopped.Type, int(TMsgDlgType::mtError));
    const QString sentence = QString::fromUtf16(failure.Sentence).replace(QStringLiteral("%1"), db);
    EXPECT_TRUE(
        DatabaseErrorBox(sentence, QRegularExpression::escape(QString::fromUtf8(failure.Message)))
            .match(stopped.Text)
            .hasMatch())
        << stopped.Text.toStdString();

    EXPECT_EQ(dir.Files(), filesBefore) << "nothing created";
    EXPECT_EQ(ReadFile(db), bytesBefore) << "nothing overwritten";
  }
}

// A TCP port on this machine that accepts connections and never answers: a server that hangs.
class TSilentServer {
public:
  TSilentServer() {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(FSocket, 4) != 0 ||
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on the loopback address");
    FPort = ntohs(address.sin_port);
  }
  ~TSilentServer() { close(FSocket); }
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;
  int Port() const { return FPort; }

private:
  int FSocket = -1;
  int FPort = 0;
};

TEST(Startup, SettingsThatCannotChooseTheRegisterStopStartUpWithTheReason) {
  const TSilentServer silent;
  struct TCase {
    const char* Name;
    QString Settings;     // database.ini; %1: the test's folder, %2: the silent server's port
    QString Sentence;     // %1: the folder
    const char* Message;  // a regular expression for the technical line
  };
  const QString refused = QStringLiteral(
      "Файл настроек базы данных %1/database.ini не принят: %2. Исправьте его и "
      "запустите программу снова.");
  const QString unreachable = QStringLiteral(
      "Не удалось подключиться к базе данных (%1): сервер не отвечает или не пускает это рабочее "
      "место. Проверьте "
      "сеть, файл database.ini и пароль в ~/.pgpass, затем повторите.");
  const TCase cases[] = {
      {"no section [server]", QStringLiteral("[Server settings]\r\nconnection=dbname=register\r\n"),
       refused.arg(QStringLiteral("%1"), QStringLiteral("в нём нет раздела [server]")),
       "no section \\[server\\]\\."},
      {"an unknown key",
       QStringLiteral("[server]\nconnection=dbname=register\n; a comment=\nhostname=db1\n"),
       refused.arg(
           QStringLiteral("%1"),
           QStringLiteral(
               "в разделе [server] неизвестный ключ «hostname» (там бывает только connection)")),
       "unknown key \"hostname\" in section \\[server\\]\\."},
      {"an empty connection string", QStringLiteral("[server]\nconnection=  \n"),
       refused.arg(QStringLiteral("%1"),
                   QStringLiteral("в разделе [server] не задана строка подключения connection")),
       "no connection string in section \\[server\\]\\."},
      {"a password",
       QStringLiteral(
           "[server]\nconnection=host=db1 user=desk1 password=Secret1 dbname=register\n"),
       refused.arg(QStringLiteral("%1"),
                   QStringLiteral("в строке подключения есть пароль, а ему место в файле "
                                  "~/.pgpass (см. README)")),
       "the connection string carries a password\\."},
      {"a password in a URI libpq cannot read",
       QStringLiteral(
           "[server]\nconnection=postgresql://desk1:Secret1@db1:5432/register?colour=red\n"),
       refused.arg(QStringLiteral("%1"),
                   QStringLiteral("строку подключения connection не удалось прочитать")),
       "invalid URI query parameter: \"colour\"\\."},
      {"no server at the address",
       QStringLiteral("[server]\nconnection=host=%1 port=5999 dbname=register\n"),
       unreachable.arg(QStringLiteral("сервер %1:5999, база register")),
       "connection to server on socket \"%1/\\.s\\.PGSQL\\.5999\" failed: No such file or "
       "directory\n.*"},
      // libpq gives up after connect_timeout: the program does not hang with the server.
      {"a server that never answers",
       QStringLiteral(
           "[server]\nconnection=host=127.0.0.1 port=%2 dbname=register connect_timeout=2\n"),
       unreachable.arg(QStringLiteral("сервер 127.0.0.1:%1, база register").arg(silent.Port())),
       "connection to server at \"127\\.0\\.0\\.1\", port [0-9]+ failed: timeout expired\\."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempWorkDir dir;
    WriteFile(dir.Path(QStringLiteral("database.ini")),
              QString(c.Settings)
                  .replace(QStringLiteral("%1"), dir.Path())
                  .replace(QStringLiteral("%2"), QString::number(silent.Port()))
                  .toUtf8());
    const TStoppedStartup stopped = RunStartup(dir);
    EXPECT_EQ(stopped.ExitCode, 1);
    EXPECT_EQ(stopped.Caption, QStringLiteral("Application Error"));
    const QString sentence = QString(c.Sentence).replace(QStringLiteral("%1"), dir.Path());
    const QString message = QString::fromUtf8(c.Message).replace(
        QStringLiteral("%1"), QRegularExpression::escape(dir.Path()));
    EXPECT_TRUE(DatabaseErrorBox(sentence, message).match(stopped.Text).hasMatch())
        << stopped.Text.toStdString();
    EXPECT_FALSE(stopped.Text.contains(QStringLiteral("Secret1")))
        << "a password is never repeated";
    EXPECT_EQ(dir.Files(), QStringList{QStringLiteral("database.ini")}) << "nothing created";
  }
}

}  // namespace
