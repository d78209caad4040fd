/*
 * Builds small .docx and .odt files in memory and checks the lines of text read from them, or the
 * refusal given instead. Helpers wrap fragments of markup in the XML parts a document needs and
 * zip them; lines() passes the bytes to the reader and flattens each line's cells into one string
 * to compare. The cases cover what a page shows or hides, how table cells become lines, where page
 * headers may come from, limits on size and repetition, and the wording of refusals. Tests that
 * need more than the joined text call the reader directly.
 */
#include "companion/documents/office_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/zip_xml/zip_container.h"
#include "zip_of.h"

namespace {

// Fragments use the w: and mc: prefixes without declaring them, so the root element has to carry
// these declarations; an undeclared prefix is an error in namespace-aware XML.
const std::string word =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
// Binds the same w: prefix to the strict namespace, so the same fragments work under either one.
// It leaves out mc:, so a body with AlternateContent needs the other constant.
const std::string strict = "xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"";
const std::string odf =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"";

// The text goes in unescaped: an & or < in it becomes markup, so pass plain characters or
// ready-made entities.
std::string paragraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }
// Takes markup, not text: cell properties, paragraphs or a whole nested table can go inside.
std::string cell(const std::string& inside) { return "<w:tc>" + inside + "</w:tc>"; }

std::string docx(const std::string& body, const std::string& ns = word, const std::string& header = "") {
    zip_members members{
        {"word/document.xml", "<w:document " + ns + "><w:body>" + body + "</w:body></w:document>"}};
    // Without a header the zip has no relationships part at all, so most cases also show that a
    // document reads without one.
    if (!header.empty()) {
        // This relationship is the one link from the document to the header, as the body holds no
        // reference to rId9. The target is relative to word/, which is why the member added next
        // is word/header1.xml.
        members.push_back(
            {"word/_rels/document.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
             "2006/relationships/header\" Target=\"header1.xml\"/></Relationships>"});
        members.push_back({"word/header1.xml", "<w:hdr " + ns + ">" + header + "</w:hdr>"});
    }
    return zip_of(members);
}

// A .docx whose relationships name each target as a page header, with
// the parts given beside its body.
std::string docx_with_headers(const std::string& body, const std::vector<std::string>& targets,
                              const zip_members& parts) {
    std::string relationships;
    // Ids start at rId10 and rise with k, so they stay unique even when a thousand relationships
    // name the same target. Targets are written exactly as given, including ones that lead out of
    // word/.
    for (std::size_t k = 0; k < targets.size(); ++k)
        relationships +=
            "<Relationship Id=\"rId" + std::to_string(k + 10) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
            "Target=\"" +
            targets[k] + "\"/>";
    zip_members members{
        {"word/document.xml", "<w:document " + word + "><w:body>" + body + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
             relationships + "</Relationships>"}};
    members.insert(members.end(), parts.begin(), parts.end());
    return zip_of(members);
}

// The header element is written even when empty, and an empty one must add no line: the test with
// a billion spaces expects exactly one.
std::string odt(const std::string& text, const std::string& header = "") {
    return zip_of({{"mimetype", "application/vnd.oasis.opendocument.text"},
                   {"content.xml", "<office:document-content " + odf + "><office:body><office:text>" + text +
                                       "</office:text></office:body></office:document-content>"},
                   {"styles.xml", "<office:document-styles " + odf +
                                      "><office:master-styles><style:master-page>"
                                      "<style:header>" +
                                      header +
                                      "</style:header></style:master-page>"
                                      "</office:master-styles></office:document-styles>"}});
}

// The lines read, a line's cells joined by " | ".
std::vector<std::string> lines(const std::string& zip, jd::office_kind kind) {
    // Checked first so that a missing zip library appears as its own failure ahead of the read
    // errors it would cause.
    EXPECT_TRUE(jd::zip_libraries_loaded());
    jd::document_text text;
    std::optional<jd::refusal> why = jd::read_office_bytes(zip, kind, text);
    // The message is evaluated just when the check fails, so why->text is not touched while `why`
    // is empty. ASSERT cannot be used here, because it needs a function that returns void.
    EXPECT_FALSE(why) << why->text;
    std::vector<std::string> out;
    for (const jd::text_line& line : text.lines) {
        // The separator depends on the joined text being non-empty, so an empty last cell leaves a
        // trailing " | ", as in "技能 | C++ | ", but an empty first cell leaves no trace.
        std::string joined;
        for (const std::string& each : line.cells)
            joined += (joined.empty() ? "" : " | ") + each;
        out.push_back(joined);
    }
    return out;
}

using list = std::vector<std::string>;

TEST(office_text_test, word_documents_are_read_as_the_page_shows_them) {
    // A text box comes out before the paragraph that holds it, and just one of its Choice and
    // Fallback copies is read. A vanish mark with the value 0 means the text is visible. In the
    // table, the cell that continues a merge downwards gives no cell, so the second row has two,
    // and two paragraphs in one cell are joined by a space: "男 汉族".
    const struct {
        const char* what;
        std::string body;
        list expected;
    } cases[] = {
        {"paragraphs, a tab, a line break",
         "<w:p><w:r><w:t>姓名</w:t><w:tab/><w:t>张三</w:t><w:br/><w:t>性别：男</w:t></w:r></w:p>",
         {"姓名\t张三", "性别：男"}},
        {"a text box once, as its own paragraph",
         "<w:p><w:r><w:t>前</w:t></w:r><w:r><mc:AlternateContent><mc:Choice><w:txbxContent>" +
             paragraph("框里") + "</w:txbxContent></mc:Choice><mc:Fallback><w:txbxContent>" +
             paragraph("框里") + "</w:txbxContent></mc:Fallback></mc:AlternateContent></w:r></w:p>",
         {"框里", "前"}},
        {"deleted, hidden, placeholder and field code text left out",
         "<w:p><w:del><w:r><w:delText>旧</w:delText></w:r></w:del><w:ins><w:r><w:t>新</w:t></w:r></w:ins>"
         "<w:r><w:rPr><w:vanish/></w:rPr><w:t>藏</w:t></w:r><w:r><w:rPr><w:vanish "
         "w:val=\"0\"/></w:rPr><w:t>见</w:t></w:r>"
         "<w:r><w:instrText> MERGEFIELD 姓名 </w:instrText></w:r><w:r><w:t>值</w:t></w:r></w:p>"
         "<w:sdt><w:sdtPr><w:showingPlcHdr/></w:sdtPr><w:sdtContent>" +
             paragraph("单击此处输入文字") + "</w:sdtContent></w:sdt><w:sdt><w:sdtPr/><w:sdtContent>" +
             paragraph("填了") + "</w:sdtContent></w:sdt>",
         {"新见值", "填了"}},
        {"a table: merged across once, merged down once, nested tables as cells",
         "<w:tbl><w:tr>" + cell("<w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>" + paragraph("姓名")) +
             cell(paragraph("张三")) +
             cell("<w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr>" + paragraph("照片")) + "</w:tr><w:tr>" +
             cell(paragraph("性别")) + cell(paragraph("男") + paragraph("汉族")) +
             cell("<w:tcPr><w:vMerge/></w:tcPr><w:p/>") + "</w:tr><w:tr>" +
             cell("<w:tbl><w:tr>" + cell(paragraph("技能")) + cell(paragraph("C++")) +
                  "</w:tr></w:tbl><w:p/>") +
             "</w:tr></w:tbl>",
         {"姓名 | 张三 | 照片", "性别 | 男 汉族", "技能 | C++ | "}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(lines(docx(each.body), jd::office_kind::docx), each.expected);
    }
}

TEST(office_text_test, the_page_header_comes_first_and_strict_ooxml_reads_the_same) {
    EXPECT_EQ(lines(docx(paragraph("性别：男"), word, paragraph("张三的简历")), jd::office_kind::docx),
              (list{"张三的简历", "性别：男"}));
    EXPECT_EQ(lines(docx(paragraph("姓名：李四"), strict), jd::office_kind::docx), (list{"姓名：李四"}));
}

// A header part is read only where the relationships point inside word/,
// and at most six of them, however often they name one.
TEST(office_text_test, page_headers_inside_the_document_and_six_at_most) {
    const std::string header = "<w:hdr " + word + ">" + paragraph("页眉") + "</w:hdr>";
    const std::string elsewhere = "<w:hdr " + word + ">" + paragraph("别处") + "</w:hdr>";
    // With 1000 relationships to one header, six copies are read and then the body, seven lines in
    // all. The limit counts each mention, not each distinct part.
    const struct {
        const char* what;
        std::vector<std::string> targets;
        list expected;
    } cases[] = {
        {"one header", {"header1.xml"}, {"页眉", "正文"}},
        {"a target up and out of word/", {"../customXml/item1.xml"}, {"正文"}},
        {"a target from the zip's root", {"/customXml/item1.xml"}, {"正文"}},
        {"one header named a thousand times",
         std::vector<std::string>(1000, "header1.xml"),
         {"页眉", "页眉", "页眉", "页眉", "页眉", "页眉", "正文"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // The parts each bad target would reach, were it followed as written.
        zip_members parts{{"word/header1.xml", header},
                          {"word/../customXml/item1.xml", elsewhere},
                          {"word//customXml/item1.xml", elsewhere},
                          {"customXml/item1.xml", elsewhere}};
        EXPECT_EQ(lines(docx_with_headers(paragraph("正文"), each.targets, parts), jd::office_kind::docx),
                  each.expected);
    }
}

// A repeat count of spaces is capped: a few hundred bytes never become
// more than a line of text.
TEST(office_text_test, a_count_of_a_billion_spaces_stays_a_few) {
    std::string document = odt("<text:p>甲<text:s text:c=\"1500000000\"/>乙</text:p>");
    // Proves that the input is small, so a long result could come just from the repeat count.
    ASSERT_LT(document.size(), 1000U);
    list read = lines(document, jd::office_kind::odt);
    // Stops the test unless there is one line, since the checks below index read[0].
    ASSERT_EQ(read.size(), 1U);
    // Each of these characters takes three bytes in UTF-8, hence the 3 here and in the next check.
    EXPECT_EQ(read[0].substr(0, 3), "甲");
    EXPECT_EQ(read[0].substr(read[0].size() - 3), "乙");
    // The two characters take six bytes, which leaves room for at most 93 spaces. The exact cap is
    // left open, so it can change without breaking the test.
    EXPECT_LT(read[0].size(), 100U);
}

TEST(office_text_test, opendocument_text_spaces_covered_cells_tracked_changes_and_the_header) {
    // The deleted paragraph must not appear. The covered cell adds no cell of its own, so the row
    // gives two and not three. A count of 2 becomes two spaces, the line break starts a new line,
    // and the span joins the digits after it without a gap.
    std::string text =
        "<text:tracked-changes><text:changed-region><text:deletion><text:p>删掉的</text:p></text:deletion>"
        "</text:changed-region></text:tracked-changes>"
        "<text:h>王五</text:h><text:p>性别：男<text:s "
        "text:c=\"2\"/>民族：汉<text:line-break/>手机：<text:span>135</text:span>00005555</text:p>"
        "<table:table><table:table-row><table:table-cell "
        "table:number-columns-spanned=\"2\"><text:p>学历</text:p>"
        "</table:table-cell><table:covered-table-cell/><table:table-cell><text:p>本科</text:p></"
        "table:table-cell>"
        "</table:table-row></table:table>";
    EXPECT_EQ(lines(odt(text, "<text:p>页眉</text:p>"), jd::office_kind::odt),
              (list{"页眉", "王五", "性别：男  民族：汉", "手机：13500005555", "学历 | 本科"}));
}

// What the page does not show is no text: a span whose style hides it.
// A borderless table of a sidebar beside a body is read column by column.
TEST(office_text_test, hidden_styles_hide_and_cells_of_several_lines_are_lines) {
    std::string styles =
        "<office:automatic-styles><style:style style:name=\"T1\" style:family=\"text\">"
        "<style:text-properties text:display=\"none\"/></style:style></office:automatic-styles>";
    std::string hidden = "<text:p>学历：<text:span text:style-name=\"T1\">博士</text:span>本科</text:p>";
    // Zipped by hand because odt() has no place for automatic styles, which go before the body in
    // content.xml. It has no styles.xml either, so the text has to read without that part.
    std::string text = zip_of(
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"content.xml", "<office:document-content " + odf + ">" + styles + "<office:body><office:text>" +
                             hidden + "</office:text></office:body></office:document-content>"}});
    EXPECT_EQ(lines(text, jd::office_kind::odt), (list{"学历：本科"}));
    // The reading above the character is dropped and the base kept, joined to the next run, so a
    // name is not split by its pronunciation.
    std::string ruby =
        "<w:p><w:r><w:ruby><w:rt><w:r><w:t>ㄔㄣˊ</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>陳"
        "</w:t></w:r></w:rubyBase></w:ruby></w:r><w:r><w:t>大文</w:t></w:r></w:p>";
    EXPECT_EQ(lines(docx(ruby), jd::office_kind::docx), (list{"陳大文"}));
    // The raised 3 is left out; kept, it would run straight on from the address and change it.
    std::string mark =
        "<w:p><w:r><w:t>zs@163.com</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/>"
        "</w:rPr><w:t>3</w:t></w:r></w:p>";
    EXPECT_EQ(lines(docx(mark), jd::office_kind::docx), (list{"zs@163.com"}));
    // Cells of three and two paragraphs become five lines, the first cell in full before the
    // second, instead of one row joined by " | ".
    std::string sidebar = "<w:tbl><w:tr>" + cell(paragraph("王五") + paragraph("电话") + paragraph("135")) +
                          cell(paragraph("工作经历") + paragraph("2019.03 - 至今")) + "</w:tr></w:tbl>";
    EXPECT_EQ(lines(docx(sidebar), jd::office_kind::docx),
              (list{"王五", "电话", "135", "工作经历", "2019.03 - 至今"}));
    // Read again directly because lines() returns just the joined text and loses column_start.
    // Index 3 is the first line of the second cell, after the three lines of the first.
    jd::document_text columns;
    ASSERT_FALSE(jd::read_office_bytes(docx(sidebar), jd::office_kind::docx, columns));
    EXPECT_TRUE(columns.lines[3].column_start);  // what a sidebar's section held ends there
    // The counterpart to the sidebar: a one-paragraph label beside a value of two paragraphs stays
    // a single row, with the value's paragraphs joined by a space.
    std::string wrapped = "<w:tbl><w:tr>" + cell(paragraph("地址")) +
                          cell(paragraph("北京市") + paragraph("海淀区")) + "</w:tr></w:tbl>";
    EXPECT_EQ(lines(docx(wrapped), jd::office_kind::docx), (list{"地址 | 北京市 海淀区"}));
}

TEST(office_text_test, what_is_no_document_is_refused_by_name) {
    // Each row fails at a different point: not a zip, an old or encrypted file, a zip without the
    // main part, a spreadsheet where a text body belongs, too much text, and broken XML. The long
    // text has 1100000 bytes, which is over 1 MB whether that means 1000000 or 1048576.
    const struct {
        std::string bytes;
        jd::office_kind kind;
        const char* refusal;
    } cases[] = {
        {"姓名：张三", jd::office_kind::docx, "不是 .docx 或 .odt 文档（不是 zip 文件）"},
        {std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1") + std::string(600, '\0'), jd::office_kind::docx,
         "是旧的 Word 97-2003 文档（.doc）或加了密码的文档"},
        {zip_of({{"xl/workbook.xml", "<workbook/>"}}), jd::office_kind::docx,
         "不是 .docx 文档：缺少 word/document.xml"},
        {zip_of({{"content.xml",
                  "<office:document-content " + odf +
                      "><office:body><office:spreadsheet/></office:body></office:document-content>"}}),
         jd::office_kind::odt, "不是 .odt 文字文档"},
        {docx("<w:p><w:r><w:t>" + std::string(1100000, 'x') + "</w:t></w:r></w:p>"), jd::office_kind::docx,
         "文档的文字超过 1 MB"},
        {docx(std::string(70, '<') + "w:p>"), jd::office_kind::docx, "不是有效的 XML"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.refusal);
        jd::document_text text;
        std::optional<jd::refusal> why = jd::read_office_bytes(each.bytes, each.kind, text);
        // ASSERT, because the next line dereferences `why`; a document wrongly accepted would
        // leave it empty.
        ASSERT_TRUE(why);
        // Looks for the expected words anywhere in the message, so text may be added around them
        // without breaking the test.
        EXPECT_NE(why->text.find(each.refusal), std::string::npos) << why->text;
    }
}

}  // namespace
