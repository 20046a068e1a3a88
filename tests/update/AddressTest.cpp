/*
 * Checks how https addresses are read strictly, and how addresses are built from them. Built
 * addresses are the update service's query and download-page addresses below a base, and the file
 * address picked out of a downloaded page. Each case table pairs an input with the text form it
 * must give, or with nullptr when the input must be refused.
 */
#include "update/DownloadPage.h"
#include "update/HttpsAddress.h"
#include "update/SoftwareUpdate.h"

#include <gtest/gtest.h>

namespace
{
using namespace sorvik::update;

TEST (HttpsAddresses, areReadStrictlyAndOnlyForHttps)
{
    struct Case
    {
        const char* text;
        const char* read; // nullptr: refused
    };
    // Accepted inputs come back in one normal form: scheme and host in lower case, an empty path
    // written as "/", the default port 443 and any fragment dropped, and a non-default port and
    // the query kept. The refusals cover other schemes, an empty host, user information, ports of
    // 0, above 65535 or left empty, unescaped spaces or quotes, a bad percent escape, leading
    // space and a host label that starts with a hyphen.
    const Case cases[] = {
        {"https://update.sorvik.com/", "https://update.sorvik.com/"},
        {"HTTPS://Update.Sorvik.COM", "https://update.sorvik.com/"},
        {"https://127.0.0.1:8443/files/a%20b.dfu?x=1#part", "https://127.0.0.1:8443/files/a%20b.dfu?x=1"},
        {"https://[::1]:443/x", "https://[::1]/x"},
        {"https://host?q=1", "https://host/?q=1"},
        {"http://update.sorvik.com/", nullptr},
        {"ftp://update.sorvik.com/", nullptr},
        {"https://", nullptr},
        {"https://user@update.sorvik.com/", nullptr},
        {"https://update.sorvik.com:0/", nullptr},
        {"https://update.sorvik.com:99999/", nullptr},
        {"https://update.sorvik.com:/", nullptr},
        {"https://update.sorvik.com/a file", nullptr},
        {"https://update.sorvik.com/a\"b", nullptr},
        {"https://update.sorvik.com/%zz", nullptr},
        {"https://update.sorvik.com/\xc3\xa4", nullptr},
        {" https://update.sorvik.com/", nullptr},
        {"https://-bad-.com/", nullptr},
    };
    for (const auto& c : cases)
    {
        // The C text is read as UTF-8, so the bytes of each case reach the parser just as written.
        const auto a = HttpsAddress::parse (juce::String::fromUTF8 (c.text));
        if (c.read == nullptr)
            EXPECT_FALSE (a.has_value()) << c.text;
        else
            EXPECT_EQ (a ? a->toString() : juce::String ("(refused)"), c.read) << c.text;
    }
}

TEST (HttpsAddresses, buildTheQueryAndDownloadPageAddressesBelowTheBase)
{
    // Port 8443 is not the default, so it stays in every address built from this base.
    const auto base = *HttpsAddress::parse ("https://update.sorvik.com:8443/");
    EXPECT_EQ (SoftwareUpdate::queryAddress (base, "TN-Kordan-Home").toString(),
               "https://update.sorvik.com:8443/driver/query/?device=TN-Kordan-Home");
    // The identifier is percent-escaped, space to %20 and & to %26, so it stays one query value
    // instead of starting a new parameter.
    EXPECT_EQ (SoftwareUpdate::downloadPageAddress (base, "a b&c").toString(),
               "https://update.sorvik.com:8443/driver/download/?uid=a%20b%26c");
    // A base whose path has no trailing slash still gets one before the added path: /site becomes
    // /site/driver/query/.
    EXPECT_EQ (SoftwareUpdate::queryAddress (*HttpsAddress::parse ("https://h/site"), "X").toString(),
               "https://h/site/driver/query/?device=X");
}

TEST (DownloadPages, yieldTheFirstPieceThatHoldsTheBaseAddressWhenItIsAWholeAddressOnTheBaseHost)
{
    const auto base = *HttpsAddress::parse ("https://update.sorvik.com/");
    struct Case
    {
        const char* name;
        const char* page;
        const char* address; // nullptr: refused
    };
    // As the cases show, the page is cut at quotes into pieces, and a page without quotes is one
    // piece. Only the first piece that contains the base's text form counts, and it must read as a
    // whole address on the base's host and port, or the whole page is refused. A different port or
    // a longer host name never contains that text, so such links are skipped.
    const Case cases[] = {
        {"a link", "<a href='https://update.sorvik.com/files/fw.dfu'>Download</a>",
         "https://update.sorvik.com/files/fw.dfu"},
        {"a stylesheet on another host first",
         "<link rel='stylesheet' href='https://cdn.example.net/site.css'><a href='https://update.sorvik.com/f'>",
         "https://update.sorvik.com/f"},
        {"a link to another host first", "<a href='https://evil.example/f'><a href='https://update.sorvik.com/f'>",
         "https://update.sorvik.com/f"},
        {"a relative address first", "<img src='/logo.png'><a href='https://update.sorvik.com/f'>",
         "https://update.sorvik.com/f"},
        {"of two, the first", "<a href='https://update.sorvik.com/a'><a href='https://update.sorvik.com/b'>",
         "https://update.sorvik.com/a"},
        {"text before the first address is no address",
         "See https://evil.example/ <a href='https://update.sorvik.com/f'>", "https://update.sorvik.com/f"},
        {"no quotes at all", "https://update.sorvik.com/f", "https://update.sorvik.com/f"},
        // The piece taken is the address, whole, or the page is refused.
        {"the base inside other text", "<a href='x https://update.sorvik.com/f'>", nullptr},
        {"an address with junk after it", "<a href='https://update.sorvik.com/f junk'>", nullptr},
        {"another host that quotes the base",
         "<a href='https://evil.example/?next=https://update.sorvik.com/f'><a href='https://update.sorvik.com/f'>",
         nullptr},
        {"a later good piece is not tried",
         "<a href='https://update.sorvik.com/f\n'><a href='https://update.sorvik.com/g'>", nullptr},
        // No piece holds the base address.
        {"another host alone", "<a href='https://update.sorvik.com.evil.example/f'>", nullptr},
        {"another port", "<a href='https://update.sorvik.com:444/f'>", nullptr},
        {"plain http", "<a href='http://update.sorvik.com/f'>", nullptr},
        {"no address", "<p>Not available</p>", nullptr},
        {"an empty page", "", nullptr},
    };
    for (const auto& c : cases)
    {
        const auto a = fileAddressFromDownloadPage (c.page, base);
        if (c.address == nullptr)
            EXPECT_FALSE (a.has_value()) << c.name;
        else
            EXPECT_EQ (a ? a->toString() : juce::String ("(refused)"), c.address) << c.name;
    }

    // The base as the program writes it, port included.
    const auto local = *HttpsAddress::parse ("https://127.0.0.1:8443/");
    // Only the second link contains the base with ":8443", so the first link, without the port, is
    // passed over. value_or makes a refusal show up as the other address in the failure message
    // instead of throwing.
    EXPECT_EQ (fileAddressFromDownloadPage ("<a href='https://127.0.0.1/f'><a href='https://127.0.0.1:8443/f'>", local)
                   .value_or (base)
                   .toString(),
               "https://127.0.0.1:8443/f");
}
} // namespace
