// CsvUtilTest.cpp: the remote-configuration CSV dialect, as a table of texts and the rows
// they give.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "sdk/config/CsvUtil.h"
#include "sdk/config/RemoteConfigObject.h"

namespace {

using VelmorSDK::CsvUtil;
using VelmorSDK::RemoteConfigObject;

// A row written as key|type|value with "-" for an unset member.
std::string show(const RemoteConfigObject& r) {
    // An unset member and an empty one must stay distinguishable: a row with an empty type shows
    // as "k||v", one without a type as "k|-|v".
    auto f = [](const std::optional<std::string>& v) { return v ? *v : std::string("-"); };
    return f(r.key) + "|" + f(r.type) + "|" + f(r.value);
}

// The expected rows are in the form show() writes, and warnings is the number of lines logged at
// Warning level while the text is loaded.
struct CsvCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
    int warnings;
};

// The log is shared by the whole process, so the fixture redirects it on construction and puts it
// back on destruction. Echo is off to keep the expected warnings out of the test output.
class CsvUtilTest : public ::testing::Test {
protected:
    CsvUtilTest() {
        platform::Log::setEnabled(true);
        platform::Log::setEcho(false);
        platform::Log::setSink([this](platform::LogLevel level, std::string_view text) {
            if (level == platform::LogLevel::Warning) warnings.emplace_back(text);
        });
    }
    ~CsvUtilTest() override {
        // The sink holds a pointer to this fixture. It has to be dropped before the warnings
        // vector is destroyed, or a later log line would write into a dead object.
        platform::Log::setSink({});
        platform::Log::setEcho(true);
    }
    std::vector<std::string> warnings;
};

TEST_F(CsvUtilTest, ReadsTheDialect) {
    // A warning is counted per header column the row has no field for. With three columns, "k"
    // lacks two fields and gives 2, while "k,t," gives 1 because the trailing comma opens no third
    // field. An empty field between commas is a value and gives none.
    const CsvCase cases[] = {
        {"trimmed header, comment column", " Key ,#comment,value\na,x,1", {"a|-|1"}, 0},
        {"empty middle field", "key,type,value\nk,,v", {"k||v"}, 0},
        {"short row keeps what it has", "key,type,value\nk", {"k|-|-"}, 2},
        {"quoted comma", "key,value\na,\"a,b\"", {"a|-|a,b"}, 0},
        {"doubled quote stays doubled", "key,value\na,\"say \"\"hi\"\"\"", {"a|-|say \"\"hi\"\""}, 0},
        {"blank before a quote: unquoted", "key,value\na, \"x\"", {"a|-| \"x\""}, 0},
        {"two quotes alone: unquoted", "key,value\na,\"\"", {"a|-|\"\""}, 0},
        {"repeated header name: later column", "value,key,value\n1,k,2", {"k|-|2"}, 0},
        {"leading comma: empty first field", "key,value\n,v", {"|-|v"}, 0},
        {"trailing comma adds no field", "key,type,value\nk,t,", {"k|t|-"}, 1},
        {"fields past the header ignored", "key,value\nk,v,extra,more", {"k|-|v"}, 0},
        {"CR, CRLF and LF all end lines", "key,value\ra,1\r\nb,2\nc,3\r\n", {"a|-|1", "b|-|2", "c|-|3"}, 0},
        {"blank line dropped after a warning per column", "key,value\n\nk,v", {"k|-|v"}, 2},
        {"case of header names ignored", "KEY,Value\nk,v", {"k|-|v"}, 0},
        {"unknown columns only: row dropped", "other\nx", {}, 0},
        {"spaces inside names removed", "k e y,val ue\nk,v", {"k|-|v"}, 0},
        {"text kept untrimmed", "key,value\n k , v ", {" k |-| v "}, 0},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The vector belongs to the fixture and would otherwise carry the counts of earlier cases
        // into this one.
        warnings.clear();
        auto rows = CsvUtil::LoadObjects<RemoteConfigObject>(c.text, true);
        ASSERT_TRUE(rows.has_value());
        std::vector<std::string> shown;
        for (auto& r : *rows) shown.push_back(show(r));
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings);
    }
}

TEST_F(CsvUtilTest, ShortRowWarningNamesTheLineAndStrictOffIsSilent) {
    auto rows = CsvUtil::LoadObjects<RemoteConfigObject>("key,type,value\nk", true);
    ASSERT_TRUE(rows);
    // The same text is expected twice, once for type and once for value, since the message names
    // the line and not the column.
    EXPECT_EQ(warnings, (std::vector<std::string>(2, "CsvUtil: error parsing line 'k': not enough fields")));
    // Emptied first so that the check below sees only what the non-strict load logs.
    warnings.clear();
    CsvUtil::LoadObjects<RemoteConfigObject>("key,type,value\nk", false);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CsvUtilTest, ATextWithoutHeaderLineIsRejected) {
    // No header at all gives an empty optional, whereas a header without rows gives a present but
    // empty list. Callers can thus tell an unusable text from a table with nothing in it.
    EXPECT_FALSE(CsvUtil::LoadObjects<RemoteConfigObject>("", true).has_value());
    EXPECT_TRUE(CsvUtil::LoadObjects<RemoteConfigObject>("key,value", true).value().empty());
}

TEST(CsvFields, EnumerateCsvLine) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // A closing quote ends its field even without a comma, so "a"b,c splits into a, b and c. Four
    // quotes lose the outer pair and keep the inner two, and a quote that is never closed is an
    // ordinary character, so the comma after it still splits.
    const Case cases[] = {
        {"a,b", {"a", "b"}},           {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},      {"a,", {"a"}},
        {"\"a\"b,c", {"a", "b", "c"}}, {"\"ab\"\"", {"ab", "\""}},
        {"\"\"\"\"", {"\"\""}},        {"\"unclosed,x", {"\"unclosed", "x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvUtil::EnumerateCsvLine(c.line), c.fields) << c.line;
}

}  // namespace
