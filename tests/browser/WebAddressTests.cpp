// Typed web addresses and the names of their bookmarks.
#include "browser/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddress, TypedTextBecomesAnAddressAndANameFromItsHost) {
  const struct {
    const char* typed;
    const char* address;
    const char* name;
  } cases[] = {
      {"example.com", "https://example.com", "example"},
      {"  http://www.example.org/path?q=1 \n", "http://www.example.org/path?q=1", "example"},
      {"https://a.b.c.d", "https://a.b.c.d", "c"},
      {"localhost", "https://localhost", "Bookmark"},
      {"192.168.1.20", "https://192.168.1.20", "1"},
      {"HTTP://Shop.Example.COM", "HTTP://Shop.Example.COM", "Example"},
      {"HttpS://a.b", "HttpS://a.b", "a"},
      {"https://user:pw@news.site.net:8080/x", "https://user:pw@news.site.net:8080/x", "site"},
      {"", "https://", "Bookmark"},
      {" \t\n", "https://", "Bookmark"},
      {"no host here", "https://no host here", "Bookmark"},
      {"mailto:ada@example.com", "https://mailto:ada@example.com", "example"},
  };
  for (const auto& row : cases) {
    const QString address = formatURL(QString::fromUtf8(row.typed));
    EXPECT_EQ(address, QString::fromUtf8(row.address)) << row.typed;
    EXPECT_EQ(extractWebsiteName(address), QString::fromUtf8(row.name)) << row.typed;
  }
}

TEST(WebAddress, OnlyAURLWithAHostHasOne) {
  const struct {
    const char* address;
    std::optional<QString> host;
  } cases[] = {{"https://example.com/a", "example.com"}, {"https://Example.COM", "Example.COM"},
               {"https://[::1]:8080/", "[::1]"},         {"https://", std::nullopt},
               {"https://no host here", std::nullopt},   {"example.com", std::nullopt},
               {"file:///tmp/a", std::nullopt}};
  for (const auto& row : cases) EXPECT_EQ(hostOf(QString::fromUtf8(row.address)), row.host) << row.address;
}

} // namespace
