#include "companion/workbook/xlsx_package.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "companion/text/whole_number.h"

namespace jd {
namespace {

constexpr std::size_t max_listed = 4096;  // relationships and sheets, looked up one by one

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// More of something than the reader looks up one by one: never a register's.
refusal too_many(std::string_view what) {
    return {0, fmt::format("工作簿有超过 {} {}：不像一份简历表", max_listed, what)};
}

// How a workbook's parts name each other: relative to the naming part's
// folder, or from the root with a leading slash.
std::string target_part(const std::string& from, std::string_view target) {
    std::string path = target.substr(0, 1) == "/" ? std::string(target.substr(1))
                                                  : from.substr(0, from.rfind('/') + 1) + std::string(target);
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = std::min(path.find('/', start), path.size());
        std::string name = path.substr(start, slash - start);
        if (name == ".." && !names.empty())
            names.pop_back();
        else if (!name.empty() && name != "." && name != "..")
            names.push_back(name);
        start = slash + 1;
    }
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : "/") + name;
    return out;
}

// Where the relationships of a part are: "xl/_rels/workbook.xml.rels" for
// "xl/workbook.xml", "_rels/.rels" for the package itself ("").
std::string relationships_part(const std::string& part) {
    std::size_t slash = part.rfind('/') + 1;  // 0 when there is none
    return part.substr(0, slash) + "_rels/" + part.substr(slash) + ".rels";
}

struct relationship {
    std::string id, type, target;
};

// A .rels part. External targets are left out: nothing outside the
// workbook is read.
class relationships_handler : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        if (name != "Relationship" || attribute(attributes, "TargetMode") == "External")
            return;
        if (list_.size() == max_listed)
            return refuse(too_many("个关系"));
        list_.push_back({std::string(attribute(attributes, "Id")), std::string(attribute(attributes, "Type")),
                         std::string(attribute(attributes, "Target"))});
    }

    // The first of a type, by the last word of its name ("worksheet").
    const relationship* of_type(std::string_view kind) const {
        for (const relationship& one : list_)
            if (ends_with(one.type, "/" + std::string(kind)))
                return &one;
        return nullptr;
    }

    const relationship* with_id(std::string_view id) const {
        for (const relationship& one : list_)
            if (one.id == id)
                return &one;
        return nullptr;
    }

private:
    std::vector<relationship> list_;
};

struct sheet_entry {
    std::string name, id;
    bool hidden;  // state="hidden" or "veryHidden"
};

// The workbook part: its sheets in workbook order, the tab shown when it
// opens, and its date system.
class workbook_handler : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        if (name == "sheet" && sheets_.size() == max_listed)
            return refuse(too_many("张工作表"));
        if (name == "sheet")
            sheets_.push_back(
                {std::string(attribute(attributes, "name")), std::string(relationship_id(attributes)),
                 !attribute(attributes, "state").empty() && attribute(attributes, "state") != "visible"});
        if (name == "workbookView" && !active_)
            active_ = whole_number<std::size_t>(attribute(attributes, "activeTab")).value_or(0);
        if (name == "workbookPr") {
            std::string_view date1904 = attribute(attributes, "date1904");
            from_1904_ = date1904 == "1" || date1904 == "true";
        }
    }

    const std::vector<sheet_entry>& sheets() const { return sheets_; }
    bool from_1904() const { return from_1904_; }
    std::size_t active() const { return active_.value_or(0); }

private:
    std::vector<sheet_entry> sheets_;
    std::optional<std::size_t> active_;  // of the first view, by the sheets' order
    bool from_1904_ = false;
};

// What a zip that holds no workbook is, when it can be told.
refusal no_workbook(const zip_container& zip) {
    if (zip.has("mimetype"))
        return {0, "是 OpenDocument 文件（如 .ods），不是 .xlsx：在电子表格程序里另存为 .xlsx 再导入"};
    if (zip.has("Index/Document.iwa"))
        return {0, "是 Numbers 表格，不是 .xlsx：在 Numbers 里导出为 Excel（.xlsx）再导入"};
    return {0, "不是 .xlsx 工作簿：zip 里没有 _rels/.rels"};
}

}  // namespace

std::optional<refusal> read_package(const zip_container& zip, workbook_package& out) {
    if (!zip.has("_rels/.rels"))
        return no_workbook(zip);
    if (!zip.has("[Content_Types].xml"))  // which spreadsheets refuse to open
        return refusal{0, "工作簿已损坏：zip 里没有 [Content_Types].xml"};
    relationships_handler package;
    if (std::optional<refusal> why = zip.parse("_rels/.rels", package))
        return why;
    const relationship* office = package.of_type("officeDocument");
    if (!office)
        return refusal{0, "不是 .xlsx 工作簿：_rels/.rels 没有指向工作簿"};
    std::string book = target_part("", office->target);
    workbook_handler workbook;
    relationships_handler links;
    std::optional<refusal> why = zip.parse(book, workbook);
    if (!why)
        why = zip.parse(relationships_part(book), links);
    if (why)
        return why;
    const std::vector<sheet_entry>& sheets = workbook.sheets();
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        const relationship* link = links.with_id(sheets[k].id);
        if (link && ends_with(link->type, "/worksheet"))
            out.sheets.push_back(
                {sheets[k].name, target_part(book, link->target), sheets[k].hidden, k == workbook.active()});
    }
    if (const relationship* styles = links.of_type("styles"))
        out.styles = target_part(book, styles->target);
    if (const relationship* strings = links.of_type("sharedStrings"))
        out.shared_strings = target_part(book, strings->target);
    out.from_1904 = workbook.from_1904();
    return std::nullopt;
}

}  // namespace jd
