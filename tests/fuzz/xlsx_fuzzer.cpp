// Feeds fuzz input to import's workbook reader: any input is either read to
// its end or refused with exactly one problem, rows come after the header
// in increasing row order, and every cell is named by a header column;
// never a crash, a hang or unbounded memory.
//
// Input: a first byte saying what the rest is, then the bytes.
//   0  the whole zip
//   1  the worksheet, 2 the shared strings, 3 the styles, 4 the workbook
//      part: put into a small workbook that has the others
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "companion/readers/field_stage.h"
#include "companion/workbook/xlsx_reader.h"
#include "zip_of.h"

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

// Checks what the reader hands on through the stage as it comes.
class checking_sink : public jd::row_sink {
public:
    bool header(std::size_t number, const std::vector<jd::raw_note>& /*notes*/) override {
        require(!has_header_ && problems_ == 0 && number > 0);
        has_header_ = true;
        last_ = number;
        return true;
    }
    bool row(const jd::raw_row& row) override {
        require(has_header_ && problems_ == 0 && row.number > last_);
        last_ = row.number;
        for (const jd::raw_cell* cell : row.fields)
            require(!cell || !cell->text.empty());
        return true;
    }
    void input_problem(std::size_t /*number*/, const std::string& text) override {
        require(!text.empty());
        ++problems_;
    }
    int problems() const { return problems_; }

private:
    bool has_header_ = false;
    std::size_t last_ = 0;
    int problems_ = 0;
};

constexpr const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* rels_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string link(const char* id, const char* type, const char* target) {
    return std::string("<Relationship Id=\"") + id + "\" Type=\"" + rels_ns + "/" + type + "\" Target=\"" +
           target + "\"/>";
}

std::string relationships(const std::string& links) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + links +
           "</Relationships>";
}

// A workbook of one sheet with one member's bytes replaced by the input.
std::string workbook_with(int member, const std::string& bytes) {
    zip_members members{
        {"_rels/.rels", relationships(link("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/_rels/workbook.xml.rels", relationships(link("rId1", "worksheet", "worksheets/sheet1.xml") +
                                                     link("rId2", "sharedStrings", "sharedStrings.xml") +
                                                     link("rId3", "styles", "styles.xml"))},
        {"xl/worksheets/sheet1.xml",
         std::string("<worksheet xmlns=\"") + main_ns +
             "\"><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
             "<row r=\"2\"><c><v>1</v></c><c s=\"1\"><v>32874</v></c></row></sheetData></worksheet>"},
        {"xl/sharedStrings.xml",
         std::string("<sst xmlns=\"") + main_ns +
             "\"><si><t>编号</t></si><si><r><t>备</t></r><r><t>注</t></r></si></sst>"},
        {"xl/styles.xml", std::string("<styleSheet xmlns=\"") + main_ns +
                              "\"><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"xl/workbook.xml",
         std::string("<workbook xmlns=\"") + main_ns + "\" xmlns:r=\"" + rels_ns +
             "\"><sheets><sheet name=\"简历\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
    };
    members[static_cast<std::size_t>(member + 1)].second = bytes;
    return zip_of(members, ZIP_CM_STORE);  // deflating each would take most of the run
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    int member = data[0] % 5;
    std::string workbook = member == 0 ? bytes : workbook_with(member, bytes);
    checking_sink sink;
    jd::field_stage stage(jd::field_stage::naming::labels, false, sink);
    jd::read_end end = jd::read_xlsx_bytes(workbook, stage);
    require(end != jd::read_end::failed);
    require(sink.problems() == (end == jd::read_end::refused ? 1 : 0));
    return 0;
}
