// Feeds fuzz input to import's .docx and .odt reader and the field finder:
// any input is either refused with a reason or read into lines that hold
// more than blanks, within the text bound; the fields found are
// non-empty UTF-8 on one line. Never a crash, a hang or unbounded memory.
//
// Input: a first byte saying what the rest is, then the bytes.
//   0  a whole .docx        1  a whole .odt
//   2  word/document.xml    3  word/header1.xml  (in a small .docx)
//   4  content.xml          5  styles.xml        (in a small .odt)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "companion/documents/field_finder.h"
#include "companion/documents/office_text.h"
#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"
#include "companion/zip_xml/zip_container.h"
#include "zip_of.h"

namespace {

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG; libFuzzer reports
// the abort as a crash and keeps the input.
void require(bool holds) {
    if (!holds)
        std::abort();
}

constexpr const char* word_ns = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* office_ns = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char* text_ns = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

// Builds a small .docx in which bytes replace one part: member 2 means word/document.xml, any
// other value the header. The other parts keep their built-in content, and the relationships entry
// stays intact, so header1.xml remains linked.
std::string docx_with(int member, const std::string& bytes) {
    zip_members members{
        {"word/_rels/document.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "header\" Target=\"header1.xml\"/></Relationships>"},
        {"word/document.xml",
         std::string("<w:document xmlns:w=\"") + word_ns +
             "\"><w:body><w:p><w:r><w:t>姓名：张三</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r>"
             "<w:t>电话</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>13800001234</w:t></w:r>"
             "</w:p></w:tc></w:tr></w:tbl></w:body></w:document>"},
        {"word/header1.xml", std::string("<w:hdr xmlns:w=\"") + word_ns +
                                 "\"><w:p><w:r><w:t>李四的简历</w:t></w:r></w:p></w:hdr>"},
    };
    // The indexes follow the order of the list above: member 3 gives index 2, word/header1.xml.
    // Reordering the entries would put the bytes into another part.
    members[member == 2 ? 1 : 2].second = bytes;
    return zip_of(members, ZIP_CM_STORE);
}

// Counterpart of docx_with: member 4 replaces content.xml, any other value styles.xml. The
// mimetype entry comes first and uncompressed, as the OpenDocument package format asks.
std::string odt_with(int member, const std::string& bytes) {
    zip_members members{
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml", std::string("<office:document-content xmlns:office=\"") + office_ns +
                            "\" xmlns:text=\"" + text_ns +
                            "\"><office:body><office:text><text:p>性别：男<text:s text:c=\"2\"/>民族：汉"
                            "</text:p></office:text></office:body></office:document-content>"},
        {"styles.xml",
         std::string("<office:document-styles xmlns:office=\"") + office_ns +
             "\" xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" xmlns:text=\"" + text_ns +
             "\"><office:master-styles><style:master-page><style:header><text:p>王五</text:p>"
             "</style:header></style:master-page></office:master-styles></office:document-styles>"},
    };
    members[member == 4 ? 1 : 2].second = bytes;
    return zip_of(members, ZIP_CM_STORE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // Being static, this runs once per process, at the first non-empty input, and later inputs
    // reuse the result.
    static const bool loaded = jd::zip_libraries_loaded();
    require(loaded);
    // The length is passed explicitly, so zero bytes in the input are kept; an input of one byte
    // leaves this empty.
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder gives every first byte a mode: 6 is again a whole .docx, and 255 gives 3, the
    // header.
    int mode = data[0] % 6;
    jd::office_kind kind = mode == 0 || mode == 2 || mode == 3 ? jd::office_kind::docx : jd::office_kind::odt;
    // Modes 0 and 1 hand over the bytes as the archive itself, so damaged containers are tried
    // too; the others wrap them in a well-formed zip, so that mutations reach the XML inside.
    std::string zip = mode < 2                        ? bytes
                      : kind == jd::office_kind::docx ? docx_with(mode, bytes)
                                                      : odt_with(mode, bytes);
    jd::document_text text;
    std::optional<jd::refusal> why = jd::read_office_bytes(zip, kind, text);
    if (why) {
        require(!why->text.empty());
        return 0;
    }
    std::size_t total = 0;
    for (const jd::text_line& line : text.lines) {
        require(!line.cells.empty());
        // One cell with more than blanks is enough: a row of an empty cell and a filled one
        // passes.
        bool filled = false;
        for (const std::string& cell : line.cells) {
            filled = filled || !jd::trimmed(cell).empty();
            total += cell.size();
        }
        require(filled);
    }
    // The bound is 2097152 bytes, not characters, summed over all cells, blank ones included;
    // exactly that many still passes.
    require(total <= (std::size_t{1} << 21U));
    jd::found_resume found = jd::find_fields(text);
    // A field that was not found has no value and passes; one that is present but empty fails.
    for (const std::optional<std::string>& value : found.values)
        require(!value || (!value->empty() && jd::is_utf8(*value) && !jd::holds_controls(*value) &&
                           value->find_first_of("\n\r\t") == std::string::npos));
    return 0;
}
