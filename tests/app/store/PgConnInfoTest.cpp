#include <gtest/gtest.h>

#include "app/store/DatabaseError.h"
#include "app/store/PgConnInfo.h"

namespace {

struct TExpected {
  QString Conninfo;
  const char* Host;  // nullptr: the string sets none
  const char* Port;
  const char* DbName;
  const char* User;
  bool Password;
};

// The value as UTF-8, "(none)" when the string does not set it.
std::string Shown(const QString& value) { return value.isNull() ? "(none)" : value.toStdString(); }

}  // namespace

TEST(PgConnInfo, ReadsStringsAndUrisAsLibpqDoes) {
  const TExpected cases[] = {
      {QStringLiteral("host=db1 port=5433 dbname=register user=desk1 sslmode=require"), "db1",
       "5433", "register", "desk1", false},
      {QStringLiteral("postgresql://desk1@db1:5433/register?sslmode=require"), "db1", "5433",
       "register", "desk1", false},
      {QStringLiteral("host='/run/cash desks' dbname='касса 1'"), "/run/cash desks", nullptr,
       "касса 1", nullptr, false},
      {QStringLiteral("postgresql:///register?host=%2Ftmp%2Fpg"), "/tmp/pg", nullptr, "register",
       nullptr, false},
      {QStringLiteral("host=db1 password=secret"), "db1", nullptr, nullptr, nullptr, true},
      {QStringLiteral("host=db1 password=''"), "db1", nullptr, nullptr, nullptr, true},
      {QStringLiteral("postgresql://desk1:secret@db1/register"), "db1", nullptr, "register",
       "desk1", true},
      {QStringLiteral("postgresql://desk1:@db1/register"), "db1", nullptr, "register", "desk1",
       false},  // none to libpq
      {QString(), nullptr, nullptr, nullptr, nullptr, false},
  };
  for (const TExpected& c : cases) {
    const TPgConnInfo info(c.Conninfo);
    const std::pair<const char*, const char*> parameters[] = {
        {"host", c.Host}, {"port", c.Port}, {"dbname", c.DbName}, {"user", c.User}};
    for (const auto& [keyword, expected] : parameters) {
      EXPECT_EQ(Shown(info.Value(QString::fromLatin1(keyword))), expected ? expected : "(none)")
          << keyword << " of " << c.Conninfo.toStdString();
    }
    EXPECT_EQ(info.HasPassword(), c.Password) << c.Conninfo.toStdString();
  }
}

TEST(PgConnInfo, RefusesWhatLibpqCannotReadWithItsMessage) {
  const std::pair<QString, const char*> cases[] = {
      {QStringLiteral("host='db1"), "unterminated quoted string in connection info string"},
      {QStringLiteral("hots=db1"), "invalid connection option \"hots\""},
      {QStringLiteral("host"), "missing \"=\" after \"host\" in connection info string"},
      {QStringLiteral("postgresql://db1/register?nonsense=1"),
       "invalid URI query parameter: \"nonsense\""},
  };
  for (const auto& [conninfo, message] : cases) {
    try {
      TPgConnInfo info(conninfo);
      ADD_FAILURE() << "read " << conninfo.toStdString();
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), message);
      EXPECT_TRUE(e.SqlState().isEmpty());
    }
  }
}
