// From what a user knows to the address books.

#include "frameworks/AddressBook/carddav/discovery.h"

#include "tests/carddav/server.h"
#include "tests/carddav/support.h"

namespace carddav_test {
namespace {

using namespace addressbook::carddav;

// A name server that knows what a test tells it.
class TestDns : public Dns {
  public:
    [[nodiscard]] std::vector<Service> services(const std::string& name) const override {
        const auto at = known.find(name);
        return at == known.end() ? std::vector<Service>() : at->second;
    }
    [[nodiscard]] std::vector<std::string> texts(const std::string& name) const override {
        return name.starts_with("_carddav") ? path : std::vector<std::string>();
    }
    std::map<std::string, std::vector<Service>> known;
    std::vector<std::string> path;
};

constexpr const char* kBook = "<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>";

std::string href(const std::string& property, const std::string& address) {
    return "<" + property + "><D:href>" + address + "</D:href></" + property + ">";
}

// A server with the principal /people/ida/, whose books are in /books/ida/.
Reply usual(const Received& received) {
    if (received.target == "/.well-known/carddav") {
        return {301, "", {"Location: /dav/"}};
    }
    if (received.target == "/dav/") {
        return multistatus(response("/dav/", href("D:current-user-principal", "/people/ida/")));
    }
    if (received.target == "/people/ida/") {
        return multistatus(response("/people/ida/", href("C:addressbook-home-set", "/books/ida/")));
    }
    const std::string friends =
        std::string(kBook) +
        "<D:displayname>Friends</D:displayname><D:sync-token>t7</D:sync-token>"
        "<S:getctag>c7</S:getctag>"
        "<C:max-resource-size>102400</C:max-resource-size>"
        "<D:supported-report-set><D:supported-report><D:report><D:sync-collection/></D:report>"
        "</D:supported-report></D:supported-report-set>"
        "<D:current-user-privilege-set><D:privilege><D:write/></D:privilege>"
        "</D:current-user-privilege-set><C:supported-address-data>"
        "<C:address-data-type content-type=\"text/vcard\" version=\"3.0\"/>"
        "<C:address-data-type content-type=\"text/vcard\" version=\"4.0\"/>"
        "</C:supported-address-data>" +
        href("D:current-user-principal", "/people/ida/");
    if (received.target == "/books/ida/") {
        return multistatus(
            response("/books/ida/", "<D:resourcetype><D:collection/></D:resourcetype>") +
            response("/books/ida/friends/", friends) +
            response("/books/ida/the%20firm", std::string(kBook) +
                                                  "<D:current-user-privilege-set><D:privilege><D:read/>"
                                                  "</D:privilege></D:current-user-privilege-set>") +
            response("/books/ida/calendar/", "<D:resourcetype><D:collection/></D:resourcetype>"));
    }
    if (received.target == "/books/ida/friends/") {
        return multistatus(response("/books/ida/friends/", friends));
    }
    return {404};
}

void expectUsual(const Server& server, const Account& account) {
    EXPECT_EQ(account.principal, server.url("/people/ida/"));
    EXPECT_EQ(account.homes, std::vector{server.url("/books/ida/")});
    ASSERT_EQ(account.books.size(), 2U);
    const Book& friends = account.books[0];
    EXPECT_EQ(friends.url, server.url("/books/ida/friends/"));
    EXPECT_EQ(friends.name, "Friends");
    EXPECT_FALSE(friends.readOnly);
    EXPECT_TRUE(friends.hasSyncReport);
    EXPECT_EQ(friends.ctag, "c7");
    EXPECT_EQ(friends.versions, (std::vector<std::string>{"3.0", "4.0"}));
    EXPECT_EQ(friends.maxCardSize, 102400U);
    const Book& firm = account.books[1];
    EXPECT_EQ(firm.url, server.url("/books/ida/the%20firm/"));
    EXPECT_TRUE(firm.readOnly);
    EXPECT_FALSE(firm.hasSyncReport);
}

TEST(DiscoveryTest, FromAServer) {
    Server server(usual);
    Client client;
    expectUsual(server, discover(client, server.url(), TestDns()));
    EXPECT_EQ(server.received().size(), 4U);
    EXPECT_EQ(server.received().back().header("depth"), "1");
    for (const Received& received : server.received()) { // DAViCal fails at its root when it is asked for one
        EXPECT_THAT(received.body, testing::Not(testing::HasSubstr("sync-token")));
    }
}

TEST(DiscoveryTest, FromAPrincipal) {
    Server server(usual);
    Client client;
    const Account account = discover(client, server.url("/people/ida/"), TestDns());
    expectUsual(server, account);
    EXPECT_FALSE(account.isGivenBook);
}

TEST(DiscoveryTest, FromAnAddressBook) {
    Server server(usual);
    Client client;
    const Account account = discover(client, server.url("/books/ida/friends/"), TestDns());
    expectUsual(server, account);
    EXPECT_TRUE(account.isGivenBook);
}

TEST(DiscoveryTest, FromAnAddressThatKnowsNothing) {
    Server server(usual);
    Client client;
    expectUsual(server, discover(client, server.url("/nothing/here"), TestDns()));
}

TEST(DiscoveryTest, FromAMailAddress) {
    Server server([](const Received& received) {
        return received.target == "/start" ? Reply{302, "", {"Location: /dav/"}} : usual(received);
    });
    TestDns dns;
    dns.known["_carddav._tcp.localhost"] = {{0, 0, server.port(), "localhost"}};
    dns.path = {"other=1", "path=/start"};
    Client client;
    const Account account = discover(client, "ida@localhost", dns);
    EXPECT_EQ(account.principal, server.url("/people/ida/", "localhost"));
    EXPECT_EQ(server.received().at(0).target, "/start");
}

TEST(DiscoveryTest, NextServiceWhenOneIsDown) {
    Server server(usual);
    TestDns dns;
    dns.known["_carddav._tcp.localhost"] = {{0, 0, 1, "localhost"}, {1, 0, server.port(), "localhost"}};
    Client client;
    EXPECT_EQ(discover(client, "localhost", dns).books.size(), 2U);
}

TEST(DiscoveryTest, TlsServiceComesFirst) {
    TestDns dns;
    dns.known["_carddavs._tcp.localhost"] = {{0, 0, 1, "localhost"}};
    dns.known["_carddav._tcp.localhost"] = {{0, 0, 2, "localhost"}};
    Client client;
    const Error error = errorOf([&] { discover(client, "ida@localhost", dns); });
    EXPECT_EQ(error.kind(), ErrorKind::network);
    EXPECT_THAT(error.what(), testing::HasSubstr("port 1"));
}

TEST(DiscoveryTest, DnsThatLeadsElsewhereIsConfirmed) {
    Server server(usual);
    TestDns dns;
    dns.known["_carddav._tcp.example.com"] = {{0, 0, server.port(), "localhost"}};
    Client client;
    const Error error = errorOf([&] { discover(client, "ida@example.com", dns); });
    EXPECT_EQ(error.kind(), ErrorKind::untrustedHost);
    EXPECT_TRUE(server.received().empty());
    std::vector<std::string> asked;
    const auto confirm = [&](const std::string& host) {
        asked.push_back(host);
        return true;
    };
    EXPECT_EQ(discover(client, "ida@example.com", dns, confirm).books.size(), 2U);
    EXPECT_EQ(asked, std::vector{server.url("", "localhost")});
}

TEST(DiscoveryTest, RedirectToAnotherHostIsConfirmedBeforeItGetsThePassword) {
    Server other([](const Received& received) {
        return received.has("authorization") ? usual(received)
                                             : Reply{401, "", {"WWW-Authenticate: Basic realm=\"books\""}};
    });
    Server server(
        [&](const Received&) { return Reply{301, "", {"Location: " + other.url("/dav/", "localhost")}}; });
    Client refusing({}, ida());
    EXPECT_EQ(errorOf([&] { discover(refusing, server.url(), TestDns()); }).kind(), ErrorKind::untrustedHost);
    EXPECT_EQ(errorOf([&] {
                  discover(refusing, server.url(), TestDns(), [](const auto&) { return false; });
              }).kind(),
              ErrorKind::untrustedHost);
    for (const Received& received : other.received()) {
        EXPECT_FALSE(received.has("authorization"));
    }
    Client client({}, ida());
    const Account account = discover(client, server.url(), TestDns(), [](const auto&) { return true; });
    EXPECT_EQ(account.books.size(), 2U);
    EXPECT_EQ(account.books[0].url, other.url("/books/ida/friends/", "localhost"));
    EXPECT_FALSE(server.received().back().has("authorization"));
}

TEST(DiscoveryTest, WrongPasswordIsToldAtOnce) {
    Server server(
        [](const Received&) { return Reply{401, "", {"WWW-Authenticate: Basic realm=\"books\""}}; });
    Client client({}, ida("wrong"));
    EXPECT_EQ(errorOf([&] { discover(client, server.url("/dav/"), TestDns()); }).kind(),
              ErrorKind::unauthorised);
    EXPECT_EQ(server.received().size(), 2U);
}

TEST(DiscoveryTest, ServerWithoutAddressBooksIsToldInASentence) {
    Server server([](const Received&) { return Reply{200, "<html>Welcome</html>"}; });
    Client client;
    const Error error = errorOf([&] { discover(client, server.url(), TestDns()); });
    EXPECT_EQ(error.kind(), ErrorKind::notFound);
    EXPECT_THAT(error.what(), testing::HasSubstr("127.0.0.1 has no address books at /"));
}

TEST(DiscoveryTest, NonsenseIsRefused) {
    Client client;
    for (const char* address : {"", "@", "ftp://example.com/", "https://ida:secret@example.com/", "a b"}) {
        const Error error = errorOf([&] { discover(client, address, TestDns()); });
        EXPECT_EQ(error.kind(), ErrorKind::refused) << address;
    }
}

TEST(DescribeTest, WhatIsNoAddressBookIsNotFound) {
    Server server(usual);
    Client client;
    EXPECT_EQ(describeBook(client, server.url("/books/ida/friends/")).name, "Friends");
    EXPECT_EQ(errorOf([&] { describeBook(client, server.url("/dav/")); }).kind(), ErrorKind::notFound);
}

TEST(CreateBookTest, MakesAnAddressBookOfThatName) {
    std::string made;
    Server server([&](const Received& received) {
        if (received.method == "MKCOL") {
            made = received.target;
            return Reply{201};
        }
        return received.target == made
                   ? multistatus(
                         response(made, std::string(kBook) + "<D:displayname>A &amp; B</D:displayname>"))
                   : Reply{404};
    });
    Client client;
    const Book book = createBook(client, server.url("/books/ida/"), "A & B");
    EXPECT_EQ(book.name, "A & B");
    EXPECT_EQ(book.url, server.url(made));
    const Received received = server.received().at(0);
    EXPECT_TRUE(received.target.starts_with("/books/ida/") && received.target.ends_with("/"))
        << received.target;
    EXPECT_THAT(received.body, testing::HasSubstr("<D:displayname>A &amp; B</D:displayname>"));
    EXPECT_THAT(received.body, testing::HasSubstr("<C:addressbook/>"));
    EXPECT_THAT(received.header("content-type"), testing::StartsWith("application/xml"));
}

TEST(CreateBookTest, ServerThatMakesNoneIsAnError) {
    Server server([](const Received&) { return Reply{403}; });
    Client client;
    EXPECT_EQ(errorOf([&] { createBook(client, server.url("/books/"), "x"); }).kind(), ErrorKind::forbidden);
}

} // namespace
} // namespace carddav_test
