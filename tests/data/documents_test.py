"""Resumes as candidates send them, made by real writers: python-docx
writes .docx files, LibreOffice Writer (headless) exports them as PDF.
A small fixed corpus states its values; import --dry-run and import read
them, and the test reports the share of stated fields found exactly and
every wrong one: at least 95% found, none wrong."""
import io
import os
import pty
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

from helpers import (DATA_FILE, FIELDS, ProgramTest, broken_libraries, image, main, opened_library, record,
                     with_fake_library)

try:
    import docx
    import docx.enum.text
    import docx.shared
    import docx.oxml
    import docx.oxml.ns
except ImportError:
    print("python-docx is not installed (Debian: python3-docx): documents test skipped")
    sys.exit(77)

SOFFICE = shutil.which("soffice") or shutil.which("libreoffice")
PDFTOTEXT = shutil.which("pdftotext")
LABEL_KEY = {label: key for key, label, _ in FIELDS}
WORD_NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'

# Each document: its paragraphs ("|" separates a table row's cells, "^" a
# cell merged with the one above, "<" with the one on its left; a line
# starting with "#" is a heading) and the values it states, on the
# register's conventions.
CORPUS = {
    "张三.docx": (
        ["张三的简历", "性别：男　　民族：汉族", "出生日期：1990年1月2日", "手机：138-0000-1234",
         "邮箱：zs@example.com", "求职意向：后端工程师", "# 教育背景",
         "2008.09 - 2012.06　清华大学　计算机　本科", "# 工作经历",
         "2012.07 - 2016.06　甲公司　开发", "2016.07 - 至今　乙科技公司　架构师"],
        dict(name="张三", sex="男", birth_date="1990.01.02", phone="13800001234", email="zs@example.com",
             job_intention="后端工程师", education="本科学士", school="清华大学", major="计算机",
             company="乙科技公司", company_period="2016.07-至今", company_duties="架构师")),
    "李四.docx": (
        ["个人简历", "姓名|李四|性别|女|照片", "出生年月|1992.3|学历|硕士研究生|",
         "毕业院校|北京大学|专业|数学|", "联系电话|139 0000 1111|电子邮箱|lisi@example.com|",
         "工作年限|3年|求职意向|测试工程师|", "技能特长|Python|备注|可立即到岗|"],
        dict(name="李四", sex="女", birth_date="1992.03", education="硕士", school="北京大学", major="数学",
             phone="13900001111", email="lisi@example.com", work_years="3年", job_intention="测试工程师",
             skills="Python", remark="可立即到岗")),
    "Li Lei.docx": (
        ["Li Lei", "Gender: Male", "Mobile: +86 137 0000 2222", "E-mail: lilei@example.cn",
         "Degree: Master", "University: Fudan University", "Major: Physics", "Position: 产品经理",
         "Years of Experience: 5 years"],
        dict(name="Li Lei", sex="Male", phone="13700002222", email="lilei@example.cn", education="硕士",
             school="Fudan University", major="Physics", job_intention="产品经理", work_years="5 years")),
    # A sidebar: the contacts in a narrow left column, labels over their
    # values, the rest in the right one (a page in two columns).
    "王五.docx": (
        ["王五", "电话", "135-0000-5555", "邮箱", "ww@example.com", "学历", "本科", "@column",
         "求职意向：运维工程师", "# 工作经历", "2019.03 - 至今　丙网络公司　运维", "负责服务器的监控和部署"],
        dict(name="王五", phone="13500005555", email="ww@example.com", education="本科学士",
             job_intention="运维工程师", company="丙网络公司", company_period="2019.03-至今", company_duties="运维")),
    "陳大文.docx": (
        ["編號：501", "姓名：陳大文", "性別：男", "學歷：大專", "畢業學校：香港大學", "聯繫電話：136-0000-3333"],
        dict(id="501", name="陳大文", sex="男", education="专科学士", school="香港大學", phone="13600003333")),
    # English, columns set off by two blanks: a PDF keeps them only as the
    # gaps between words on the page.
    "Wang Fang.docx": (
        ["Wang Fang", "Gender: Female", "Phone: 139 1111 2222", "Email: wf@example.com", "# Education",
         "2006.09 - 2010.06  Peking University  Mathematics  Bachelor", "# Work Experience",
         "2010.07 - 2015.06  Tencent  Engineer"],
        dict(name="Wang Fang", sex="Female", phone="13911112222", email="wf@example.com",
             education="本科学士", school="Peking University", major="Mathematics", company="Tencent",
             company_period="2010.07-2015.06", company_duties="Engineer")),
    # Work before education, dated lines in tabs, labels without colons, and
    # a labelled line after the work section's lines.
    "赵六.docx": (
        ["赵六", "性别 男", "手机 13811112222", "# 工作经历", "2015.03-2018.02\t丁公司\t测试工程师",
         "2018.03-至今\t戊信息公司\t开发工程师", "求职意向：软件开发", "# 教育背景",
         "2011.09-2015.06\t浙江大学\t软件工程\t本科"],
        dict(name="赵六", sex="男", phone="13811112222", job_intention="软件开发", company="戊信息公司",
             company_period="2018.03-至今", company_duties="开发工程师", education="本科学士", school="浙江大学",
             major="软件工程")),
    # Traditional characters, labels set off by full-width blanks, dated
    # lines in full-width blanks, the highest degree second.
    "錢七.docx": (
        ["個人簡歷", "姓名　錢七", "性別　女", "出生日期　1988年5月", "手機　+86 135 2222 3333",
         "# 教育經歷", "2006.09－2010.06　臺灣大學　資訊工程　學士", "2010.09－2012.06　清華大學　資訊工程　碩士",
         "# 工作經歷", "2012.07－至今　庚科技公司　工程師", "技能：Java、SQL"],
        dict(name="錢七", sex="女", birth_date="1988.05", phone="13522223333", education="硕士",
             school="清華大學", major="資訊工程", company="庚科技公司", company_period="2012.07-至今",
             company_duties="工程師", skills="Java、SQL")),
    # A table form: the photo cell merged down ("^"), values merged across
    # ("<").
    "孙八.docx": (
        ["求职简历", "姓名|孙八|性别|男|照片", "出生日期|1991.07.08|学历|本科|^", "毕业院校|南京大学|专业|化学|^",
         "联系电话|137 2222 4444|邮箱|sun8@example.com|^", "求职意向|化学分析|<|<|<",
         "工作单位|辛化工公司|任职时间|2014.07-至今|<", "岗位职责|质量检测|<|<|<"],
        dict(name="孙八", sex="男", birth_date="1991.07.08", education="本科学士", school="南京大学", major="化学",
             phone="13722224444", email="sun8@example.com", job_intention="化学分析", company="辛化工公司",
             company_period="2014.07-至今", company_duties="质量检测")),
    # English in tabs: a tab can end a blank's width from the next word, so
    # a PDF may give such a line's dates and nothing else.
    "John Smith.docx": (
        ["John Smith", "Email: js@example.com", "# Education", "2008.09 - 2012.06\tStanford University\tPhysics\tMaster",
         "# Experience", "2012.07 - present\tGoogle Inc\tSoftware Engineer", "Objective: Engineer"],
        dict(name="John Smith", email="js@example.com", education="硕士", school="Stanford University",
             major="Physics", company="Google Inc", company_period="2012.07-至今", company_duties="Software Engineer",
             job_intention="Engineer")),
    # A bilingual table form with an emergency contact's row: the label's
    # other half is no value, the contact's phone not the candidate's.
    "周九.docx": (
        ["个人履历", "姓名 Name|周九|性别/Gender|男", "学历（Degree）|大学本科|毕业院校 University|复旦大学",
         "手机 Mobile|(+86)138 1111 3333|邮箱 E-mail|zj@example.com", "紧急联系人|王五|电话|139 2222 4444",
         "求职意向：会计　期望城市：上海"],
        dict(name="周九", sex="男", education="本科学士", school="复旦大学", phone="13811113333",
             email="zj@example.com", job_intention="会计")),
    # A page in two columns built as a borderless table: the sidebar's
    # labels over their values, the body's sections beside them.
    "郑十一.docx": (
        ["@sidebar 郑十一/电话/137 3333 5555/邮箱/zsy@example.com/学历/硕士"
         "||求职意向：产品经理/工作经历/2017.07 - 至今　星辰科技公司　产品经理/自我评价/善于沟通，认真负责"],
        dict(name="郑十一", phone="13733335555", email="zsy@example.com", education="硕士",
             job_intention="产品经理", company="星辰科技公司", company_period="2017.07-至今",
             company_duties="产品经理")),
    # A sidebar led by the name alone, its contacts under a heading; the
    # body's jobs and schools dated on one line, the title or the major and
    # degree on the next.
    "黄十四.docx": (
        ["@sidebar 黄十四//联系方式/(+86)186 8777 1081/hss@example.com//基本信息/34岁/苏州//技能/C++、CAD"
         "||求职意向/会计//工作经历/2019年1月 - 至今　天衡贸易公司/人事专员/负责招聘//教育背景"
         "/2013年9月 - 2016年6月　同济大学/网络工程　研究生（硕士）"],
        dict(name="黄十四", phone="18687771081", email="hss@example.com", skills="C++、CAD",
             job_intention="会计", company="天衡贸易公司", company_period="2019.01-至今",
             company_duties="人事专员", education="硕士", school="同济大学", major="网络工程")),
    # A one-line head, headings in brackets, a reference under its heading,
    # an English company with its commas.
    "冯十二.docx": (
        ["冯十二 ｜ 男 ｜ 31岁 ｜ 硕士", "手机：0086 136 4444 6666　邮箱：fse@example.com", "【教育背景】",
         "2012.09 - 2016.06　南京大学　化学　本科学历", "2016.09 - 2019.06　南京大学　化学　研究生（硕士）",
         "【工作经历】", "2019.07 - 至今　Starriver Co., Ltd.　研究员", "【证明人】",
         "姓名：李红梅　职务：人事主管", "手机：13722223333"],
        dict(name="冯十二", sex="男", phone="13644446666", email="fse@example.com", education="硕士",
             school="南京大学", major="化学", company="Starriver Co., Ltd.",
             company_period="2019.07-至今", company_duties="研究员")),
    # An office's form: labels padded with full-width blanks, a value that
    # wraps in its narrow cell.
    "陈十三.docx": (
        ["@narrow", "姓　　名|陈十三|性　　别|女", "毕业院校|华东师范大学|专　　业|统计学",
         "联系电话|135 5555 7777|电子邮箱|csh@example.com"],
        dict(name="陈十三", sex="女", school="华东师范大学", major="统计学", phone="13555557777",
             email="csh@example.com")),
    # An office's form whose work cell holds a line for each job.
    "钱十五.docx": (
        ["个人简历", "姓　　名|钱十五|性　　别|男",
         "工作经历|2016.07-至今　星河科技公司　高级会计\n2012.07-2016.06　蓝海数据公司　会计|<|<"],
        dict(name="钱十五", sex="男", company="星河科技公司", company_period="2016.07-至今",
             company_duties="高级会计")),
    # An office's template in traditional characters: tables under header
    # rows of column words that are no labels; each row one job or study.
    "林志明.docx": (
        ["個人履歷表", "姓名|林志明|性別|男", "手機|138 2222 6666|電子郵箱|lzm@example.com", "# 工作經歷",
         "任職期間|公司名稱|職稱", "2012.07-2016.06|宏達電子公司|工程師", "2016.07-至今|遠東科技公司|經理",
         "# 教育經歷", "期間|學校名稱|主修科系|學位", "2008.09-2012.06|臺灣大學|資訊工程|學士"],
        dict(name="林志明", sex="男", phone="13822226666", email="lzm@example.com", company="遠東科技公司",
             company_period="2016.07-至今", company_duties="經理", education="本科学士", school="臺灣大學",
             major="資訊工程")),
    # An online profile: each job's company, role and dates on lines of
    # their own, the dates followed by the job's length.
    "Anna Lee.docx": (
        ["Anna Lee", "Email: al@example.com", "# Experience", "Acme Ltd", "Senior Engineer",
         "January 2014 – April 2016 (2 years 3 months)", "Globex Inc", "Engineer",
         "May 2010 – December 2013 (3 years 8 months)"],
        dict(name="Anna Lee", email="al@example.com", company="Acme Ltd", company_period="2014.01-2016.04",
             company_duties="Senior Engineer")),
    # Several pairs on a line, most fields missing.
    "吴十.docx": (
        ["姓名：吴十　　性别：女　　年龄：30", "电话：133 2222 5555　　邮箱：wu10@example.com", "工作年限：5年"],
        dict(name="吴十", sex="女", phone="13322225555", email="wu10@example.com", work_years="5年")),
}

# Plain texts of the values' other forms, each with every value it must
# give (any other field must stay empty): the open ends and dashes of a
# period, dates at a line's end, degree words, Markdown, the years and the
# birth date of a head line, other words for 求职意向.
VALUE_FORMS = {
    "open_ends.txt": (
        ["何一", "13800000001", "工作经历", "2006.07 - 現在　星河科技公司　工程师",
         "2003.07--2006.06　乙公司　技术员", "Sep 2001 to Jun 2003　丙公司　助理"],
        dict(name="何一", phone="13800000001", company="星河科技公司", company_period="2006.07-至今",
             company_duties="工程师")),
    # 今 before a Chinese character begins the company's name: the period is not read.
    "a_name_after_a_dash.txt": (
        ["何十一", "13800000014", "工作经历", "2016.07-今日头条公司　编辑"],
        dict(name="何十一", phone="13800000014")),
    # A mark between blanks parts a dated line and is no value: once "·" was the duties.
    "a_mark_between_parts.txt": (
        ["何十二", "13800000015", "工作经历", "2016.06 - 2019.08 星河科技公司 · 运维工程师"],
        dict(name="何十二", phone="13800000015", company="星河科技公司", company_period="2016.06-2019.08",
             company_duties="运维工程师")),
    "english_present.txt": (
        ["Li Lei", "13800000002", "Experience", "Jul 2016 – Present  Acme Ltd.  Engineer",
         "Sep 2013 to Jun 2016  Foo Inc.  Intern"],
        dict(name="Li Lei", phone="13800000002", company="Acme Ltd.", company_period="2016.07-至今",
             company_duties="Engineer")),
    "month_before_year.txt": (
        ["Sun Li", "13800000012", "Experience", "07/2016 - Present  Acme Ltd.  Engineer",
         "09/2013 - 06/2016  Foo Inc.  Intern", "Education", "2009.09-2013.06　复旦大学　物理　本科　学士"],
        dict(name="Sun Li", phone="13800000012", company="Acme Ltd.", company_period="2016.07-至今",
             company_duties="Engineer", education="本科学士", school="复旦大学", major="物理")),
    "dates_at_the_end.txt": (
        ["何二", "13800000003", "工作经历", "润泽传媒公司　运维工程师　2022.1—现在", "负责服务器",
         "甲科技公司　开发　2018.07 ~ 2021.12", "负责海光电子公司的系统迁移　2023.01-2023.06", "教育背景",
         "上海财经大学　英语　研究生　2017.9 至 2020.6"],
        dict(name="何二", phone="13800000003", company="润泽传媒公司", company_period="2022.01-至今",
             company_duties="运维工程师", education="硕士", school="上海财经大学", major="英语")),
    # A line like a job with its dates at the end, not read as one, may be the
    # latest: no job is chosen; one that began earlier does not stand in the way.
    "a_later_job_not_read.txt": (
        ["何十三", "13800000016", "工作经历", "润泽传媒　运维工程师　2022.1—现在",
         "东方信息公司　人事专员　2020.7 ~ 2021.12"],
        dict(name="何十三", phone="13800000016")),
    "an_earlier_job_not_read.txt": (
        ["何十四", "13800000017", "工作经历", "润泽传媒公司　运维工程师　2022.1 至 今",
         "东方信息　人事专员　2020.7 － 2021.12"],
        dict(name="何十四", phone="13800000017", company="润泽传媒公司", company_period="2022.01-至今",
             company_duties="运维工程师")),
    "degree_prefixes.txt": (
        ["何三", "13800000004", "教育背景", "2013.09 - 2016.06　复旦大学　计算机　全日制硕士",
         "2010.09 - 2013.06　南京大学　数学　大学专科"],
        dict(name="何三", phone="13800000004", education="硕士", school="复旦大学", major="计算机")),
    "english_degrees.txt": (
        ["Wang Fang", "13800000010", "Education", "2016.09 - 2018.06  Peking University  Master of Finance",
         "2012.09 - 2016.06  Fudan University  Bachelor of Science, Economics",
         "2009.09 - 2012.06  Shenzhen Polytechnic  Associate Degree in Accounting"],
        dict(name="Wang Fang", phone="13800000010", education="硕士", school="Peking University",
             major="Finance")),
    "labelled_english_degree.txt": (
        ["Name: Qian Yu", "Degree: Bachelor of Science, Economics", "University: Fudan University"],
        dict(name="Qian Yu", education="本科学士", school="Fudan University", major="Economics")),
    # A major's label beats the subject of a degree.
    "degree_and_major.txt": (
        ["Name: Sun San", "Degree: MSc Finance", "Major: Accounting"],
        dict(name="Sun San", education="硕士", major="Accounting")),
    "a_degree_s_kind_is_no_major.txt": (
        ["Zhao Lin", "13800000011", "Education", "2012.09 - 2016.06  Fudan University  Bachelor of Science"],
        dict(name="Zhao Lin", phone="13800000011", education="本科学士", school="Fudan University")),
    "degree_of_a_discipline.txt": (
        ["何四", "13800000005", "学位：工学硕士"],
        dict(name="何四", phone="13800000005", education="硕士")),
    "associate_degree.txt": (
        ["何五", "13800000006", "Degree: Associate Degree", "学历：专科（副学士）"],
        dict(name="何五", phone="13800000006", education="专科学士")),
    # A row's degree that is not read may be the highest: no row is chosen.
    "unread_degree.txt": (
        ["何六", "13800000007", "教育背景", "2013.09 - 2016.06　复旦大学　计算机　硕士（双证）",
         "2009.09 - 2013.06　南京大学　数学　本科"],
        dict(name="何六", phone="13800000007")),
    "two_degrees_in_a_row.txt": (
        ["何十", "13800000013", "教育背景", "2013.09 - 2016.06　复旦大学　计算机　本科　硕士",
         "2009.09 - 2013.06　南京大学　数学　专科"],
        dict(name="何十", phone="13800000013")),
    "markdown.txt": (
        ["# 马志平", "", "- 电话：13800000008", "- 邮箱：mzp@163.com", "", "## 技能特长", "- Python、Git", "",
         "## 教育背景", "* 2012.09-2016.06　复旦大学　物理　**本科**", "", "## 工作经历",
         "1. `2016.07-2019.08`　星河科技公司　运维工程师"],
        dict(name="马志平", phone="13800000008", email="mzp@163.com", skills="Python、Git", education="本科学士",
             school="复旦大学", major="物理", company="星河科技公司", company_period="2016.07-2019.08",
             company_duties="运维工程师")),
    "head_line.txt": (
        ["何七 | 男 | 37岁（1988年1月21日） | 11年工作经验 | 本科", "13800000009"],
        dict(name="何七", sex="男", birth_date="1988.01.21", work_years="11年", education="本科学士",
             phone="13800000009")),
    "years_in_english.txt": (
        ["Han Mei | hm@163.com | 3 years of experience"],
        dict(name="Han Mei", email="hm@163.com", work_years="3 years")),
    "labelled_age.txt": (
        ["姓名：何八", "年龄：37岁（1988年1月21日）", "工作年限：5年工作经验", "目标职位：测试工程师"],
        dict(name="何八", birth_date="1988.01.21", work_years="5年", job_intention="测试工程师")),
    "bracketed_label.txt": (
        ["姓名：何九", "【求职意向】", "产品经理"],
        dict(name="何九", job_intention="产品经理")),
    "position_sought.txt": (
        ["Name: Zhou Jie", "Position Sought: 产品经理"],
        dict(name="Zhou Jie", job_intention="产品经理")),
    "a_taiwanese_job_label.txt": (
        ["姓名：林一", "希望職稱：產品經理"],
        dict(name="林一", job_intention="產品經理")),
}


def borderless(table):
    borders = docx.oxml.OxmlElement("w:tblBorders")
    for edge in ("top", "left", "bottom", "right", "insideH", "insideV"):
        line = docx.oxml.OxmlElement("w:" + edge)
        line.set(docx.oxml.ns.qn("w:val"), "nil")
        borders.append(line)
    table._tbl.tblPr.append(borders)


def add_sidebar(document, line):
    """"@sidebar a/b/c||d/e": a borderless table of one row, a narrow cell
    of lines beside a wide one."""
    left, right = line[len("@sidebar "):].split("||")
    table = document.add_table(rows=1, cols=2)
    borderless(table)
    for cell, texts, width in zip(table.rows[0].cells, (left, right), (4.5, 11.5)):
        cell.width = docx.shared.Cm(width)
        texts = texts.split("/")
        cell.paragraphs[0].text = texts[0]
        for text in texts[1:]:
            cell.add_paragraph(text)


def make_docx(path, lines):
    document = docx.Document()
    table = None
    narrow = "@narrow" in lines
    if "@column" in lines:
        columns = docx.oxml.OxmlElement("w:cols")
        columns.set(docx.oxml.ns.qn("w:num"), "2")
        columns.set(docx.oxml.ns.qn("w:space"), "720")
        columns.set(docx.oxml.ns.qn("w:equalWidth"), "0")
        for width in ("2500", "6000"):
            column = docx.oxml.OxmlElement("w:col")
            column.set(docx.oxml.ns.qn("w:w"), width)
            column.set(docx.oxml.ns.qn("w:space"), "720")
            columns.append(column)
        document.sections[0]._sectPr.append(columns)
    for line in lines:
        if line == "@narrow":
            continue
        if line.startswith("@sidebar "):
            add_sidebar(document, line)
            table = None
        elif line == "@column":
            document.paragraphs[-1].add_run().add_break(docx.enum.text.WD_BREAK.COLUMN)
        elif line.startswith("# "):
            document.add_heading(line[2:], level=1)
            table = None
        elif "|" in line:
            cells = line.split("|")
            if table is None or len(table.columns) != len(cells):
                table = document.add_table(rows=0, cols=len(cells))
                table.style = "Table Grid"
            row = table.add_row()
            for c, (cell, text) in enumerate(zip(row.cells, cells)):
                cell.text = "" if text in ("^", "<") else text
                if narrow:
                    cell.width = docx.shared.Cm(2.2 if c % 2 == 0 else 2.6)
            at = len(table.rows) - 1
            for c, text in enumerate(cells):
                if text == "^":
                    table.cell(at - 1, c).merge(table.cell(at, c))
                elif text == "<":
                    table.cell(at, c - 1).merge(table.cell(at, c))
        else:
            document.add_paragraph(line)
            table = None
    document.save(path)


class DocumentsTest(ProgramTest):
    def make_corpus(self, folder, convert_to=None):
        os.makedirs(self.path(folder), exist_ok=True)
        for name, (lines, _) in CORPUS.items():
            make_docx(self.path(os.path.join(folder, name)), lines)
        if convert_to:
            subprocess.run([SOFFICE, "--headless", "--convert-to", convert_to, "--outdir", self.path(folder)]
                           + [self.path(os.path.join(folder, name)) for name in CORPUS],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240, check=True,
                           env=dict(os.environ, HOME=self.dir))
            for name in CORPUS:
                os.remove(self.path(os.path.join(folder, name)))

    def imported(self, *args):
        status, out, err = self.data("import", *args)
        self.assertEqual(status, 0, err)
        return self.read(), err

    def score(self, data, names):
        """The share of stated fields found exactly, the wrong ones and the missed ones."""
        stated = found = 0
        wrong = []
        missed = []
        slots = [data[k * 300:(k + 1) * 300] for k in range(200)]
        by_name = {}
        for slot in slots:
            if slot[:4] != bytes(4):
                by_name[slot[4:24].split(b"\0")[0].decode()] = slot
        for name in names:
            values = CORPUS[name][1]
            slot = by_name.get(values["name"])
            for key, want in values.items():
                if key == "id":
                    continue
                stated += 1
                if slot is None:
                    continue
                got = text_of(slot, key)
                if got == want:
                    found += 1
                elif got:
                    wrong.append((name, key, want, got))
                else:
                    missed.append((name, key))
            if slot is not None:
                for key, _, _ in FIELDS:
                    if key not in values and text_of(slot, key):
                        wrong.append((name, key, None, text_of(slot, key)))
        return found / stated, wrong, missed

    def check_corpus(self, folder, extension, goal=0.95):
        data, err = self.imported(folder)
        names = list(CORPUS)
        share, wrong, missed = self.score(data, names)
        print(f"\n{extension}: {share:.1%} of the stated fields found exactly, {len(wrong)} wrong: {wrong};"
              f" not found: {missed}", file=sys.stderr)
        self.assertGreaterEqual(share, goal, err)
        self.assertEqual(wrong, [])

    def test_word_documents_from_python_docx(self):
        self.make_corpus("收到的简历")
        self.check_corpus("收到的简历", ".docx")

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed")
    def test_pdfs_from_writer(self):
        self.make_corpus("pdf", "pdf")
        self.check_corpus("pdf", ".pdf")

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed")
    def test_opendocument_text_from_writer(self):
        self.make_corpus("odt", "odt")
        self.check_corpus("odt", ".odt")

    def test_a_folder_with_a_lock_file_and_ids_after_the_register_s(self):
        self.make_corpus("in")
        self.write(b"junk", "in/~$张三.docx")
        self.write(image({0: record(7, name="旧")}))
        status, out, err = self.data("import", "--merge", "in")
        self.assertEqual(status, 0, err)
        self.assertIn("Word 的锁文件", err)
        ids = sorted(int.from_bytes(self.read()[k * 300:k * 300 + 4], "little") for k in range(200))
        # After 501, which 陳大文.docx states.
        self.assertEqual([i for i in ids if i], [7] + list(range(501, 501 + len(CORPUS))))

    def test_dry_run_writes_nothing_and_refused_documents_are_named(self):
        make_docx(self.path("张三.docx"), CORPUS["张三.docx"][0])
        status, out, err = self.data("import", "--dry-run", "张三.docx")
        self.assertEqual(status, 0, err)
        self.assertIn("（张三.docx）位置 1, 编号 1", out.decode())
        self.assertNotIn(DATA_FILE, self.files())
        self.write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(600), "旧.doc")
        self.write(b"", "空.txt")
        status, out, err = self.data("import", "张三.docx", "旧.doc")
        self.assertEqual(status, 2)
        self.assertIn("另存为 .docx", err)
        self.assertNotIn(DATA_FILE, self.files())
        status, out, err = self.data("import", "--skip-unreadable", "张三.docx", "旧.doc", "空.txt")
        self.assertEqual(status, 0, err)
        self.assertIn("没有文字：可能是扫描件或空白页", err)

    @unittest.skipUnless(SOFFICE and PDFTOTEXT, "LibreOffice or poppler-utils is not installed")
    def test_progress_on_a_terminal_once_a_run_takes_over_a_second(self):
        self.make_corpus("in", "pdf")
        # A pdftotext that takes its time, so that the run lasts some seconds.
        program, env = self.stand_in_pdftotext('sleep 0.5\nexec %s "$@"\n' % PDFTOTEXT)
        leader, follower = pty.openpty()
        done = subprocess.run([program, "import", "--dry-run", "in"], cwd=self.dir, env=env,
                              stdout=subprocess.DEVNULL, stderr=follower, timeout=60)
        os.close(follower)
        shown = b""
        while True:
            try:
                chunk = os.read(leader, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        os.close(leader)
        self.assertEqual(done.returncode, 0)
        last = max(CORPUS, key=str.encode).replace(".docx", ".pdf")  # documents are read in byte order
        self.assertIn("第 {0}/{0} 份：in/{1}".format(len(CORPUS), last).encode(), shown)
        self.assertNotIn("第 1/5 份".encode(), shown)  # the first second shows nothing
        status, out, err = self.data("import", "--dry-run", "in", env=env, program=program)
        self.assertNotIn("份：", err)

    def test_a_gbk_text(self):
        self.write("姓名：王五\r\n手机：13500004444\r\n".encode("gbk"), "王五.txt")
        data, err = self.imported("--encoding", "gbk", "王五.txt")
        self.assertEqual(text_of(data[:300], "name"), "王五")
        self.assertEqual(text_of(data[:300], "phone"), "13500004444")

    @unittest.skipUnless(PDFTOTEXT, "poppler-utils is not installed")
    def test_a_pdf_needs_expat_alone(self):
        # Each opened library broken in turn, first on the library path: a
        # PDF is read without libzip and libxlsxwriter, and refused without
        # expat, which it is parsed with; a .docx needs libzip too.
        self.write(text_pdf(["Wang Wu 13800001111"]), "a.pdf")
        make_docx(self.path("a.docx"), ["手机：13800001111"])
        for stem, first_function in (("libzip", "zip_error_init"), ("libxlsxwriter", "workbook_new"),
                                     ("libexpat", "XML_ParserCreateNS")):
            soname, package = opened_library(self.jianli_data, stem)
            for case, (library, reason) in broken_libraries(soname, first_function).items():
                lib_dir, fake = with_fake_library(soname, library)
                with self.subTest(soname=soname, case=case), lib_dir:
                    env = {**os.environ, "LD_LIBRARY_PATH": lib_dir.name}
                    status, out, err = self.data("import", "--dry-run", "a.pdf", env=env)
                    self.assertEqual(status, 2 if stem == "libexpat" else 0, err)
                    self.assertEqual(fake in err and package in err and reason in err, stem == "libexpat", err)
                    status, out, err = self.data("import", "--dry-run", "a.docx", env=env)
                    self.assertEqual(status, 0 if stem == "libxlsxwriter" else 2, err)
                    self.assertEqual(fake in err, stem != "libxlsxwriter", err)

    def test_guesses_are_marked_for_the_clerk_and_never_written(self):
        self.write("张三\n138-0000-1234 | zs@163.com\n\n紧急联系人：王五\n手机：13911112222\n".encode(), "张三.txt")
        status, out, err = self.data("import", "--dry-run", "张三.txt")
        self.assertEqual(status, 0, err)
        card = out.decode()
        self.assertIn("张三（按标题）", card)
        self.assertIn("13800001234（按形状）", card)
        self.assertNotIn("13911112222", card)
        self.assertIn("请核对：姓名（按标题）、联系电话（按形状）", err)
        data, err = self.imported("张三.txt")
        self.assertEqual(text_of(data[:300], "name"), "张三")
        self.assertEqual(text_of(data[:300], "phone"), "13800001234")

    def test_values_in_their_other_forms(self):
        os.makedirs(self.path("文本"))
        for name, (lines, _) in VALUE_FORMS.items():
            self.write("\n".join(lines).encode() + b"\n", os.path.join("文本", name))
        data, err = self.imported("文本")
        slots = {text_of(data[k * 300:(k + 1) * 300], "name"): data[k * 300:(k + 1) * 300] for k in range(200)}
        for name, (_, values) in VALUE_FORMS.items():
            with self.subTest(name):
                slot = slots.get(values["name"])
                self.assertIsNotNone(slot, err)
                got = {key: text_of(slot, key) for key, _, _ in FIELDS if text_of(slot, key)}
                self.assertEqual(got, values, err)

    def test_two_resumes_or_no_field_in_a_document_are_refused(self):
        self.write("姓名：张三\n手机：13800001234\n\n姓名：李四\n手机：13900001111\n".encode(), "两份.txt")
        self.write("~~ ## !!\n".encode(), "乱码.txt")
        self.write("姓名：王五\n".encode(), "王五.txt")
        for name, said in (("两份.txt", "“张三”、“李四”"), ("乱码.txt", "找不到简历的任何一项")):
            status, out, err = self.data("import", name, "王五.txt")
            self.assertEqual(status, 2, err)
            self.assertIn(name, err)
            self.assertIn(said, err)
            self.assertNotIn(DATA_FILE, self.files())
        data, err = self.imported("--skip-unreadable", "两份.txt", "乱码.txt", "王五.txt")
        self.assertIn("--skip-unreadable：略过", err)
        self.assertEqual(text_of(data[:300], "name"), "王五")
        self.assertEqual(data[300:304], bytes(4))


MEASURE = r"""
import resource, subprocess, sys
done = subprocess.run(sys.argv[1:], capture_output=True)
print(done.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
print(done.stderr.decode(), end="")
"""



class HostileTest(ProgramTest):
    def refused_within_bounds(self, name, data, env=None, seconds=30, program=None):
        """Import into an existing target: refused (2), the target as it was,
        within the time and 256 MB at the peak; the messages. The input is
        the bytes given, or what the function given makes at its path."""
        self.write(image({3: record(9, name="原有的")}))
        if callable(data):
            data(self.path(name))
        else:
            self.write(data, name)
        before = self.read()
        start = time.monotonic()
        done = subprocess.run([sys.executable, "-c", MEASURE, program or self.jianli_data, "import", "--merge", name],
                              cwd=self.dir, capture_output=True, timeout=120, check=True, env=env)
        took = time.monotonic() - start
        first, *messages = done.stdout.decode().splitlines()
        status, peak_kib = (int(word) for word in first.split())
        self.assertEqual(status, 2, messages)
        self.assertEqual(self.read(), before)
        self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(".jianli-")], [])
        if not os.environ.get("JIANLI_SANITIZED"):
            self.assertLess(peak_kib, 256 * 1024)
        self.assertLess(took, seconds)
        return "\n".join(messages)

    def test_the_text_limit_counts_the_lines_as_laid_out(self):
        # Under 1 MB of letters, but each a line of its own: kept with its
        # line ends, the text would be more than search reads back.
        words = "<w:p><w:t>a</w:t></w:p>" * 91_000
        parts = {"word/document.xml": f"<w:document {WORD_NS}><w:body>{words}</w:body></w:document>",
                 "word/header1.xml": f"<w:hdr {WORD_NS}>{words}</w:hdr>",
                 "word/_rels/document.xml.rels": '<Relationships>' + '<Relationship Id="h" Type="x/header" '
                                                 'Target="header1.xml"/>' * 6 + "</Relationships>"}
        many = io.BytesIO()
        with zipfile.ZipFile(many, "w", zipfile.ZIP_DEFLATED) as out:
            for name, xml in parts.items():
                out.writestr(name, xml)
        self.assertIn("多行.docx: 文档的文字超过 1 MB", self.refused_within_bounds("多行.docx", many.getvalue()))

    def test_a_part_inflating_to_hundreds_of_megabytes_and_deep_nesting(self):
        bomb = io.BytesIO()
        with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED) as out:
            out.writestr("word/document.xml", b"<w:document><w:body>" + b" " * (300 << 20))
        self.assertIn("word/document.xml 解压后超过 2 MB", self.refused_within_bounds("炸弹.docx", bomb.getvalue()))
        deep = io.BytesIO()
        with zipfile.ZipFile(deep, "w", zipfile.ZIP_DEFLATED) as out:
            out.writestr("word/document.xml", b'<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml'
                                              b'/2006/main"><w:body>' + b"<w:p>" * 100000)
        self.assertIn("嵌套超过", self.refused_within_bounds("深.docx", deep.getvalue()))

    @unittest.skipUnless(PDFTOTEXT, "poppler-utils is not installed")
    def test_damaged_pdfs(self):
        self.assertIn("PDF", self.refused_within_bounds("坏.pdf", b"%PDF-1.4\n1 0 obj<<>>\nendobj\ntrailer<<>>\n%%EOF"))
        self.assertIn("没有文字", self.refused_within_bounds("空.pdf", blank_pdf(1)))

    def test_pdftotext_and_all_it_started_end_at_the_deadline(self):
        # Stand-ins for a PDF built to be slow: each notes its process ids
        # in pids, and none may be left running once import returns.
        cases = [  # what the stand-in does, what import says
            ("never answers", "echo $$ >> pids\nexec sleep 60\n", "读了 15 秒还没有读完"),
            ("closes its output and sleeps", "echo $$ >> pids\nexec >&-\nexec sleep 300\n", "读了 15 秒还没有读完"),
            ("leaves a child holding its output", "sleep 300 &\necho $$ $! >> pids\nexit 0\n", ""),
            ("closes its output, its child holds it",
             "sleep 300 &\necho $$ $! >> pids\nexec >&-\nexec sleep 300\n", "读了 15 秒还没有读完"),
        ]
        for what, script, said in cases:
            with self.subTest(what):
                program, env = self.stand_in_pdftotext(script)
                self.assertIn(said, self.refused_within_bounds("慢.pdf", blank_pdf(1), env=env, seconds=25,
                                                               program=program))
                with open(self.path("pids")) as f:
                    pids = [int(pid) for pid in f.read().split()]
                os.remove(self.path("pids"))
                self.assertEqual([pid for pid in pids if running(pid)], [])

    @unittest.skipUnless(os.access("/usr/bin/pdftotext", os.X_OK), "poppler-utils is not installed in /usr/bin")
    def test_a_pdftotext_earlier_on_path_is_never_run(self):
        os.makedirs(self.path("bin"))
        with open(self.path("bin/pdftotext"), "w") as f:
            f.write("#!/bin/sh\ntouch ran\nexit 0\n")
        os.chmod(self.path("bin/pdftotext"), 0o755)
        self.write(text_pdf(["Phone: 13812345678"]), "简历.pdf")
        env = dict(os.environ, PATH=self.path("bin") + os.pathsep + os.environ["PATH"])
        status, out, err = self.data("import", "简历.pdf", env=env)
        self.assertEqual(status, 0, err)
        self.assertFalse(os.path.exists(self.path("ran")))
        self.assertEqual(text_of(self.read()[:300], "phone"), "13812345678")

    def test_a_text_is_read_to_its_limit_whatever_its_first_line(self):
        # One line of 512 MB, sparse: whether it is a table is told from its
        # first megabyte.
        def sparse(path):
            with open(path, "wb") as f:
                f.truncate(512 << 20)

        self.assertIn("大.txt: 文字超过 1 MB：不像一份简历", self.refused_within_bounds("大.txt", sparse))

    def test_the_pdf_child_runs_under_its_limits(self):
        program, env = self.stand_in_pdftotext('cat /proc/self/limits > "%s"\necho "$@" > "%s"\nexit 1\n'
                                               % (self.path("limits"), self.path("arguments")))
        self.write(blank_pdf(1), "简历.pdf")
        status, _, err = self.data("import", "简历.pdf", env=env, program=program)
        self.assertEqual(status, 2, err)
        with open(self.path("limits")) as f:
            limits = {line[:26].strip(): line[26:].split()[:2] for line in f.readlines()[1:]}
        self.assertEqual(limits["Max address space"], [str(256 << 20)] * 2)
        self.assertEqual(limits["Max cpu time"], ["10", "10"])
        self.assertEqual(limits["Max core file size"], ["0", "0"])
        with open(self.path("arguments")) as f:
            self.assertIn("-l 11 ", f.read())  # a page past the ten read, to say that there are more
        # What comes back is read up to 1 MB.
        program, env = self.stand_in_pdftotext("head -c 1100000 /dev/zero\n")
        self.assertIn("文字超过 1 MB", self.refused_within_bounds("长.pdf", blank_pdf(1), env=env, program=program))

    @unittest.skipUnless(PDFTOTEXT, "poppler-utils is not installed")
    def test_a_pdf_of_thousands_of_pages_is_read_to_its_tenth(self):
        self.write(text_pdf(["Email: p@example.com"] * 3000), "厚.pdf")
        start = time.monotonic()
        status, out, err = self.data("import", "厚.pdf")
        self.assertEqual(status, 0, err)
        self.assertLess(time.monotonic() - start, 20)
        self.assertIn("超过 10 页，只读了前 10 页", err)


def pdf_of(pages):
    """A PDF of the given page content streams, with a Latin font."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for content in pages:
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >>"
                       b" /Contents %d 0 R >>" % len(objects))
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % len(pages)
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for at in offsets:
        out += b"%010d 00000 n \n" % at
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def blank_pdf(count):
    return pdf_of([b""] * count)


def text_pdf(lines):
    """One page a line, in Helvetica: the text's ASCII, its other characters as '?'."""
    return pdf_of([b"BT /F1 12 Tf 72 720 Td (" + line.encode("ascii", "replace") + b") Tj ET" for line in lines])


def running(pid):
    """Whether the process is there and not a zombie waiting to be reaped."""
    for _ in range(50):  # a SIGKILL takes a moment to end a process
        try:
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            return False
        if state in "ZX":
            return False
        time.sleep(0.1)
    return True


def text_of(slot, key):
    at = 4
    for each, _, width in FIELDS:
        if each == key:
            return slot[at:at + width].split(b"\0")[0].decode("utf-8", "replace")
        at += width
    raise KeyError(key)


if __name__ == "__main__":
    main()
