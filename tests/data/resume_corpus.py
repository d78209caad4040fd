"""Resumes in the layouts offices receive, each with its truth: the value
the register must hold for each field the resume states, in the register's
own form. A person is drawn from a seed; a layout lays the person out as
blocks (paragraphs, headings, tables) and says what it states; the blocks
are written as .docx (python-docx), a PDF of reportlab's and .txt (the .odt
and Writer's PDF are LibreOffice's conversions of the .docx).

The register's form, as import promises it: a birth date 1990.01.02 (a
month alone 1990.01), a period 2016.07-至今 (the latest job's, by its dates;
its duties the title on its row), a mobile's 11 digits, a degree one of
the statistics' four (本科学士 ...; the highest held: one in progress does
not count), other text as written, cut to whole characters where longer
than the field; a phone, e-mail or date that does not fit stays empty.
Whatever belongs to someone else (a referee, a relative, the recruiter, a
job site) never fills a field."""
import random
from dataclasses import dataclass

WIDTH = 19  # bytes a text field holds before its NUL
NOW = 2025

# ---------------------------------------------------------------- blocks


@dataclass
class Title:
    text: str


@dataclass
class Heading:
    text: str


@dataclass
class Para:
    text: str


@dataclass
class Footer:
    """The page footer a job site or an office template prints on each page."""
    text: str


@dataclass
class Table:
    """Rows of cells; a cell's lines are separated by "\\n"; "^" merges a
    cell with the one above, "<" with the one on its left."""
    rows: list
    widths: list = None  # centimetres, one a column
    grid: bool = True


@dataclass
class Boxes:
    """Text boxes side by side across the page, a column of lines each, as
    the two-column templates place them."""
    columns: list
    widths: list  # centimetres


@dataclass
class Resume:
    layout: str
    blocks: list
    truth: dict  # field key -> the value the register must hold ("": stays empty)
    kind: str  # docx, odt, writer.pdf, reportlab.pdf or txt


# ---------------------------------------------------------------- people

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘蒋蔡余杜叶程苏魏吕丁任沈姚卢"
GIVEN = "伟芳娜敏静丽强磊军洋勇艳杰涛明超秀霞平刚桂英华玉兰萍红娟建国志文斌宇浩凯鹏晨欣怡子涵雨婷思远博文佳琪梓轩"
TRAD_SURNAMES = "陳黃張劉楊趙吳周徐孫馬朱胡郭何高林羅鄭梁謝宋唐許韓馮鄧曹彭曾蕭"
TRAD_GIVEN = "偉芳娜敏靜麗強磊軍洋勇艷傑濤明超秀霞平剛桂英華玉蘭萍紅娟建國志文斌宇浩凱鵬晨欣怡涵雨婷遠博佳琪軒"
PINYIN = ["Zhang", "Wang", "Li", "Liu", "Chen", "Yang", "Huang", "Zhao", "Wu", "Zhou", "Xu", "Sun", "Ma", "Hu",
          "Guo", "Lin", "Luo", "Zheng", "Xie", "Song", "Tang", "Han", "Feng", "Deng", "Cao", "Peng", "Zeng"]
PINYIN_GIVEN = ["Wei", "Fang", "Na", "Min", "Jing", "Li", "Qiang", "Lei", "Jun", "Yang", "Yong", "Jie", "Tao",
                "Ming", "Chao", "Xia", "Ping", "Gang", "Hua", "Hao", "Kai", "Peng", "Chen", "Xin", "Yi", "Yu",
                "Ting", "Bo", "Jia", "Qi", "Xuan", "Haoran", "Zihan", "Yuxuan", "Siyuan", "Mengyao"]
MOBILE_PREFIXES = ["130", "131", "132", "133", "135", "136", "137", "138", "139", "150", "151", "152", "155",
                   "157", "158", "159", "170", "177", "180", "181", "182", "185", "186", "187", "188", "189", "199"]
MAIL_DOMAINS = ["163.com", "126.com", "qq.com", "sina.com", "139.com", "foxmail.com", "yeah.net", "outlook.com"]

SCHOOLS = ["北京大学", "清华大学", "复旦大学", "浙江大学", "南京大学", "武汉大学", "中山大学", "四川大学", "同济大学",
           "厦门大学", "山东大学", "吉林大学", "南开大学", "华中科技大学", "西安交通大学", "东南大学", "湖南大学",
           "重庆大学", "大连理工大学", "华南理工大学", "北京航空航天大学", "上海财经大学", "中国人民大学", "苏州大学",
           "郑州大学", "深圳大学"]
COLLEGES = ["深圳职业技术学院", "金华职业技术学院", "武汉软件学院", "江苏财经学院", "广东科贸学院", "长沙民政学院"]
MAJORS = ["计算机科学与技术", "软件工程", "会计学", "金融学", "电子信息工程", "通信工程", "自动化", "统计学", "数学",
          "物理学", "化学", "市场营销", "工商管理", "人力资源管理", "网络工程", "信息安全", "机械工程", "英语"]
COLLEGE_MAJORS = ["计算机应用技术", "软件技术", "会计", "电子商务", "物流管理", "机电一体化"]
TRAD_SCHOOLS = ["臺灣大學", "香港大學", "清華大學", "政治大學", "成功大學", "輔仁大學", "香港中文大學", "交通大學",
                "澳門大學", "臺灣師範大學"]
TRAD_MAJORS = ["資訊工程", "企業管理", "會計學", "電機工程", "財務金融", "統計學", "外國語文", "機械工程"]
EN_SCHOOLS = ["Fudan University", "Peking University", "Tsinghua University", "Wuhan University", "Nankai University",
              "Tongji University", "Xiamen University", "Sichuan University", "Shandong University",
              "Zhejiang University"]
EN_MAJORS = ["Computer Science", "Mathematics", "Physics", "Accounting", "Finance", "Automation", "Statistics",
             "Marketing", "Economics", "Chemistry"]

CITIES = ["北京", "上海", "深圳", "杭州", "广州", "成都", "南京", "武汉", "苏州", "西安"]
BRANDS = ["星河", "蓝海", "华信", "云图", "瑞达", "博远", "恒通", "金桥", "明德", "天衡", "九州", "润泽", "东方", "远景",
          "致远", "和光", "启明", "卓越"]
TRADES = ["科技", "软件", "网络", "信息", "数据", "电子", "贸易", "咨询", "智能", "传媒"]
TRAD_BRANDS = ["華碩", "宏達", "聯發", "廣達", "台積", "鴻海", "統一", "長榮", "富邦", "國泰"]
TRAD_TRADES = ["科技", "電子", "資訊", "網路", "軟體", "數據"]
EN_COMPANIES = ["Bluefin Co., Ltd.", "Redwood Tech Inc.", "Acme Co., Ltd.", "Lotus Soft Ltd.", "Northwind Inc.",
                "Silverline Co., Ltd", "Orbit Data Ltd.", "Kestrel Labs", "Maple Systems", "Cedar Works Inc."]
TITLES = ["Java开发工程师", "前端工程师", "测试工程师", "运维工程师", "产品经理", "会计", "销售经理", "人事专员",
          "数据分析师", "架构师", "项目经理", "软件工程师", "财务主管", "行政助理", "UI设计师", "算法工程师"]
TRAD_TITLES = ["軟體工程師", "專案經理", "會計", "產品經理", "測試工程師", "資料分析師", "業務經理"]
EN_TITLES = ["Software Engineer", "Product Manager", "Data Analyst", "QA Engineer", "Accountant", "Sales Manager",
             "DevOps Engineer", "Project Manager", "UI Designer"]
INTENTIONS = ["后端工程师", "前端工程师", "运维工程师", "测试工程师", "产品经理", "SRE工程师", "会计", "Java开发",
              "数据分析", "人力资源", "销售", "行政文员", "财务"]
TRAD_INTENTIONS = ["軟體工程師", "產品經理", "會計", "行政助理", "資料分析"]
EN_INTENTIONS = ["Backend Engineer", "Data Analyst", "Product Manager", "QA Engineer", "Accountant"]
SKILLS = ["Java", "Python", "MySQL", "Redis", "Linux", "Docker", "Excel", "SQL", "Go", "C++", "Vue", "Spark",
          "SAP", "PS", "CAD", "K8s", "Git", "Kafka"]
RELATIONS = ["父亲", "母亲", "配偶", "哥哥", "姐姐"]
REFERENCE_ROLES = ["部门经理", "人事主管", "技术总监", "项目经理", "导师", "财务经理"]

# The register's categories, and the words documents write for them.
DEGREE_WORDS = {
    "专科学士": ["大专", "专科", "高职", "高职高专"],
    "本科学士": ["本科", "大学本科", "全日制本科", "统招本科", "本科学历"],
    "硕士": ["硕士", "硕士研究生", "研究生", "研究生（硕士）"],
    "博士": ["博士", "博士研究生"],
}
TRAD_DEGREE_WORDS = {"专科学士": ["專科", "大專"], "本科学士": ["學士", "大學本科", "本科"], "硕士": ["碩士", "碩士研究生"],
                     "博士": ["博士"]}
EN_DEGREE_WORDS = {"专科学士": ["Associate Degree"], "本科学士": ["Bachelor", "B.A.", "Bachelor of Engineering",
                                                                  "Bachelor of Science"],
                   "硕士": ["Master", "M.Sc", "Master of Science", "Master of Engineering"], "博士": ["PhD"]}
LEVEL_ORDER = ["专科学士", "本科学士", "硕士", "博士"]


def fit(text, width=WIDTH):
    """The text as import keeps a long one: cut to whole characters."""
    out = ""
    for ch in text:
        if len((out + ch).encode()) > width:
            break
        out += ch
    return out


@dataclass
class Study:
    start: tuple
    end: tuple
    school: str
    major: str
    level: str


@dataclass
class Job:
    start: tuple
    end: tuple  # None: to this day
    company: str
    title: str


@dataclass
class Person:
    name: str
    sex: str
    birth: tuple
    phone: str
    email: str
    studies: list  # oldest first
    jobs: list  # oldest first
    intention: str
    skills: str
    style: str  # "zh", "trad" or "en"

    @property
    def highest(self):
        return max(self.studies, key=lambda s: LEVEL_ORDER.index(s.level))

    @property
    def latest(self):
        return self.jobs[-1] if self.jobs else None

    @property
    def work_years(self):
        return NOW - self.jobs[0].start[0] if self.jobs else 0


def mobile(rng):
    return rng.choice(MOBILE_PREFIXES) + "%08d" % rng.randrange(10 ** 8)


def person(seed, style="zh"):
    rng = random.Random(seed)
    sex = rng.choice("男女")
    if style == "trad":
        name = rng.choice(TRAD_SURNAMES) + "".join(rng.choice(TRAD_GIVEN) for _ in range(rng.choice((1, 2))))
    elif style == "en":
        name = rng.choice(PINYIN) + " " + rng.choice(PINYIN_GIVEN)
        sex = {"男": "Male", "女": "Female"}[sex]
    else:
        name = rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(rng.choice((1, 2, 2))))
    year = rng.randrange(1984, 1998)
    birth = (year, rng.randrange(1, 13), rng.randrange(1, 29))
    local = rng.choice(PINYIN).lower() + rng.choice(PINYIN_GIVEN).lower()[:rng.randrange(1, 5)]
    if rng.random() < 0.5:
        local += str(rng.randrange(1, 999))
    email = local + "@" + rng.choice(MAIL_DOMAINS)
    if rng.random() < 0.12:  # longer than the register holds
        email = local + ".resume" + str(year) + "@" + rng.choice(MAIL_DOMAINS)
    level = rng.choices(LEVEL_ORDER, (12, 55, 28, 5))[0]
    if level == "博士" and year > 1992:
        level = "硕士"
    studies = []
    start = year + 18
    path = LEVEL_ORDER[1:LEVEL_ORDER.index(level) + 1] if level != "专科学士" else ["专科学士"]
    for step in path:
        length = {"专科学士": 3, "本科学士": 4, "硕士": 3, "博士": 4}[step]
        if style == "trad":
            school, major = rng.choice(TRAD_SCHOOLS), rng.choice(TRAD_MAJORS)
        elif style == "en":
            school, major = rng.choice(EN_SCHOOLS), rng.choice(EN_MAJORS)
        elif step == "专科学士":
            school, major = rng.choice(COLLEGES), rng.choice(COLLEGE_MAJORS)
        else:
            school, major = rng.choice(SCHOOLS), rng.choice(MAJORS)
        if studies and rng.random() < 0.5:
            major = studies[-1].major
        studies.append(Study((start, 9), (start + length, 6 if step != "博士" else 7), school, major, step))
        start += length
    jobs = []
    at = (start, 7)
    count = rng.choice((1, 2, 2, 3))
    for n in range(count):
        if style == "trad":
            company = rng.choice(TRAD_BRANDS) + rng.choice(TRAD_TRADES) + rng.choice(("公司", "有限公司", ""))
            title = rng.choice(TRAD_TITLES)
        elif style == "en":
            company, title = rng.choice(EN_COMPANIES), rng.choice(EN_TITLES)
        else:
            company = rng.choice(["", rng.choice(CITIES)]) + rng.choice(BRANDS) + rng.choice(TRADES) + rng.choice(
                ("公司", "有限公司", "集团", ""))
            title = rng.choice(TITLES)
        if any(j.company == company for j in jobs):
            company = rng.choice(BRANDS) + "新" + rng.choice(TRADES) + "公司"
        end = (at[0] + rng.randrange(1, 4), rng.randrange(1, 13))
        last = n == count - 1 or end[0] >= NOW - 1
        if last and (end[0] >= NOW or rng.random() < 0.75):
            end = None
        jobs.append(Job(at, end, company, title))
        if last:
            break
        at = (end[0], end[1] + 1) if end[1] < 12 else (end[0] + 1, 1)
    if style == "trad":
        intention = rng.choice(TRAD_INTENTIONS)
    elif style == "en":
        intention = rng.choice(EN_INTENTIONS)
    else:
        intention = rng.choice(INTENTIONS)
    skills = ""
    for word in rng.sample(SKILLS, 4):
        joined = skills + ((", " if style == "en" else "、") if skills else "") + word
        if len(joined.encode()) > WIDTH:
            break
        skills = joined
    return Person(name, sex, birth, mobile(rng), email, studies, jobs, intention, skills, style)


# ---------------------------------------------------------------- how values are written


def phone_as(rng, digits):
    a, b, c = digits[:3], digits[3:7], digits[7:]
    return rng.choice([digits, f"{a}-{b}-{c}", f"{a} {b} {c}", f"+86 {a} {b} {c}", f"(+86){digits}",
                       f"86-{digits}", f"0086 {digits}", f"+86-{a}-{b}-{c}", f"{a}－{b}－{c}"])


def birth_as(rng, birth, style="zh"):
    y, m, d = birth
    if style == "en":
        return rng.choice([f"{y}-{m:02d}-{d:02d}", f"{y}/{m:02d}/{d:02d}", f"{y}.{m:02d}.{d:02d}"])
    return rng.choice([f"{y}年{m}月{d}日", f"{y}.{m:02d}.{d:02d}", f"{y}-{m:02d}-{d:02d}", f"{y}/{m}/{d}",
                       f"{y}.{m}.{d}"])


def birth_month_as(rng, birth):
    y, m, _ = birth
    return rng.choice([f"{y}年{m}月", f"{y}.{m:02d}", f"{y}-{m}", f"{y}/{m:02d}"])


def register_birth(birth, month_only=False):
    y, m, d = birth
    return f"{y}.{m:02d}" if month_only else f"{y}.{m:02d}.{d:02d}"


def month_as(month, how):
    y, m = month
    return {"dot": f"{y}.{m:02d}", "slash": f"{y}/{m:02d}", "dash": f"{y}-{m:02d}", "zh": f"{y}年{m}月",
            "short": f"{y}.{m}"}[how]


def span_as(start, end, how, separator=" - ", present="至今"):
    if how == "dash" and separator.strip() in ("-", "—"):
        separator = " ~ "  # 2012-09-2016-06 would read as one run of numbers
    return month_as(start, how) + separator + (present if end is None else month_as(end, how))


def register_span(start, end):
    return month_as(start, "dot") + "-" + ("至今" if end is None else month_as(end, "dot"))


def degree_word(rng, level, style="zh"):
    words = {"zh": DEGREE_WORDS, "trad": TRAD_DEGREE_WORDS, "en": EN_DEGREE_WORDS}[style]
    return rng.choice(words[level])


def landline(rng):
    return rng.choice(["010", "021", "0755", "0571", "020"]) + "-" + str(rng.randrange(2 * 10 ** 7, 9 * 10 ** 7))


def age(p):
    return NOW - p.birth[0]


def other_person(rng, p):
    """A referee, a relative or an emergency contact: a name and a mobile not the candidate's."""
    while True:
        name = rng.choice(SURNAMES) + rng.choice(GIVEN) + rng.choice(GIVEN)
        if name != p.name:
            break
    while True:
        phone = mobile(rng)
        if phone != p.phone:
            return name, phone


class Truth(dict):
    """The values a layout states, put in the register's form as it adds them."""

    def __init__(self, p):
        super().__init__()
        self.p = p

    def text(self, key, value):
        self[key] = fit(value)
        return value

    def name(self):
        return self.text("name", self.p.name)

    def sex(self):
        return self.text("sex", self.p.sex)

    def phone(self, rng):
        self["phone"] = self.p.phone
        return phone_as(rng, self.p.phone)

    def email(self):
        self["email"] = self.p.email if len(self.p.email.encode()) <= WIDTH else ""
        return self.p.email

    def birth(self, rng, month_only=False):
        self["birth_date"] = register_birth(self.p.birth, month_only)
        return birth_month_as(rng, self.p.birth) if month_only else birth_as(rng, self.p.birth, self.p.style)

    def education(self, rng):
        self["education"] = self.p.highest.level
        return degree_word(rng, self.p.highest.level, self.p.style)

    def studies(self):
        """The school and major of the highest degree, and the degree."""
        top = self.p.highest
        self["education"] = top.level
        self.text("school", top.school)
        self.text("major", top.major)

    def jobs(self):
        """The latest job: its company, its period, its title as the duties."""
        job = self.p.latest
        self.text("company", job.company)
        self["company_period"] = register_span(job.start, job.end)
        self.text("company_duties", job.title)

    def work_years(self):
        return self.text("work_years", f"{self.p.work_years}年")

    def intention(self):
        return self.text("job_intention", self.p.intention)

    def skills(self):
        return self.text("skills", self.p.skills)


# ---------------------------------------------------------------- layouts
# Each takes a person and a random source and gives its blocks and truth.

PROSE = ["工作认真负责，善于沟通，能承受较大的工作压力。", "学习能力强，有团队精神，乐于接受新的挑战。",
         "性格开朗，责任心强，做事细致有条理。", "熟悉行业流程，注重效率与结果，服从公司安排。"]
JOB_PROSE = ["负责核心系统的设计与开发，参与需求评审。", "带领小组完成项目交付，按期上线。",
             "负责日常报表的整理与分析，支持管理决策。", "与客户沟通需求，跟进合同执行情况。"]
EN_PROSE = ["Built and maintained services used by millions of customers.", "Led a small team and delivered on time.",
            "Worked closely with product and design to ship features."]
DUTIES = ["负责后端开发", "负责财务核算", "负责系统测试", "负责招聘培训", "负责产品规划", "负责数据分析", "负责客户维护"]
CITY_PLACES = ["浦东新区张江路88号", "海淀区中关村大街27号", "南山区科技园南路16号", "西湖区文三路90号"]


def how_dates(rng):
    return rng.choice(["dot", "slash", "dash", "zh", "dot", "short"])


def dated_study(rng, truth, s, how, sep):
    return sep.join([span_as(s.start, s.end, how, rng.choice([" - ", "-", "—", " ~ ", "至"])), s.school, s.major,
                     degree_word(rng, s.level, truth.p.style)])


def dated_job(rng, job, how, sep):
    present = rng.choice(["至今", "至今", "今", "现在"])
    return sep.join([span_as(job.start, job.end, how, rng.choice([" - ", "-", "—", " ~ "]), present), job.company,
                     job.title])


def newest_first(items):
    return list(reversed(items))


def study_lines(rng, t, how, separator, newest=True):
    """The schools as dated lines; the highest in the truth."""
    t.studies()
    return [Para(dated_study(rng, t, s, how, separator))
            for s in (newest_first(t.p.studies) if newest else t.p.studies)]


def job_lines(rng, t, how, separator, newest=True):
    """The jobs as dated lines; the latest in the truth."""
    t.jobs()
    return [Para(dated_job(rng, j, how, separator)) for j in (newest_first(t.p.jobs) if newest else t.p.jobs)]


def work_table(t, header, how, separator, widths):
    """The jobs newest first as a bordered table under its header row; the
    latest job in the truth."""
    rows = [header] + [[span_as(j.start, j.end, how, separator), j.company, j.title] for j in newest_first(t.p.jobs)]
    t.jobs()
    return Table(rows, widths)


def form_table(p, rng):
    """An office's 应聘登记表: a bordered template with a photo cell, its
    study and work tables (with a referee and the referee's phone each) and
    an emergency contact."""
    t = Truth(p)
    blocks = [Title("应聘登记表"), Para(f"应聘岗位：{t.intention()}　　　填表日期：{NOW}年{rng.randrange(1, 13)}月"
                                          f"{rng.randrange(1, 29)}日")]
    blocks.append(Table([
        ["姓名", t.name(), "性别", t.sex(), "照片"],
        ["出生日期", t.birth(rng), "民族", rng.choice(["汉", "汉族", "回族"]), "^"],
        ["最高学历", t.education(rng), "政治面貌", rng.choice(["群众", "团员", "党员"]), "^"],
        ["毕业院校", t.text("school", p.highest.school), "所学专业", t.text("major", p.highest.major), "^"],
        ["联系电话", t.phone(rng), "电子邮箱", t.email(), "<"],
        ["现住址", rng.choice(CITIES) + rng.choice(CITY_PLACES), "<", "<", "<"],
    ], [2.2, 4.0, 2.2, 4.0, 2.8]))
    how = how_dates(rng)
    blocks.append(Heading("学习经历"))
    blocks.append(Table([["起止时间", "学校名称", "专业", "学历"]] + [
        [span_as(s.start, s.end, how, "-"), s.school, s.major, degree_word(rng, s.level)] for s in p.studies],
        [4.0, 4.6, 4.0, 3.0]))
    blocks.append(Heading("工作经历"))
    rows = [["起止时间", "工作单位", "职位", "证明人", "证明人电话"]]
    for job in p.jobs:
        referee, phone = other_person(rng, p)
        rows.append([span_as(job.start, job.end, how, "-"), job.company, job.title, referee, phone_as(rng, phone)])
    blocks.append(Table(rows, [3.6, 4.4, 3.0, 2.0, 3.6]))
    t.jobs()
    contact, phone = other_person(rng, p)
    blocks.append(Table([["紧急联系人", contact, "关系", rng.choice(RELATIONS), "联系电话", phone_as(rng, phone)]],
                        [2.4, 2.4, 1.6, 2.0, 2.4, 5.8]))
    blocks.append(Para("本人承诺以上所填信息真实有效。　　签名：　　　　　日期：　　年　　月　　日"))
    return blocks, t


PADDED = {"姓名": "姓　　名", "性别": "性　　别", "学历": "学　　历", "专业": "专　　业", "电话": "电　　话",
          "邮箱": "邮　　箱", "籍贯": "籍　　贯", "民族": "民　　族"}


def padded(rng, label):
    return rng.choice([PADDED[label], PADDED[label].replace("　　", "    "), label[0] + "　" + label[1]])


def form_padded(p, rng):
    """A form whose labels are padded to one width (姓　　名), the jobs and
    schools as several lines in one cell."""
    t = Truth(p)
    how = how_dates(rng)
    blocks = [Title(rng.choice(["个人简历", "求职登记表", "个人简历表"]))]
    blocks.append(Table([
        [padded(rng, "姓名"), t.name(), padded(rng, "性别"), t.sex()],
        ["出生年月", t.birth(rng, month_only=True), padded(rng, "民族"), "汉族"],
        [padded(rng, "学历"), t.education(rng), "毕业院校", t.text("school", p.highest.school)],
        [padded(rng, "专业"), t.text("major", p.highest.major), "工作年限", t.work_years()],
        [padded(rng, "电话"), t.phone(rng), padded(rng, "邮箱"), t.email()],
        ["求职意向", t.intention(), "<", "<"],
        ["教育经历", "\n".join(dated_study(rng, t, s, how, "　") for s in p.studies), "<", "<"],
        ["工作经历", "\n".join(dated_job(rng, j, how, "　") for j in newest_first(p.jobs)), "<", "<"],
        ["自我评价", rng.choice(PROSE), "<", "<"],
    ], [2.6, 5.4, 2.6, 5.4]))
    t.jobs()
    return blocks, t


def site_footer(rng):
    """A job site's line, with its own service number and address."""
    return (f"本简历由{rng.choice(['招聘网', '人才网', '求职网'])}提供　客服热线：400-{rng.randrange(100, 1000)}-"
            f"{rng.randrange(1000, 10000)}　service@{rng.choice(['jobs.cn', 'rencai.com'])}")


def jobsite_newest(p, rng):
    """A job site's export: a header line of shapes, then the jobs and the
    schools newest first, each job's title on the line after its company."""
    t = Truth(p)
    city = rng.choice(CITIES)
    how = rng.choice(["slash", "dot"])
    t.studies()
    blocks = [Title(t.name()),
              Para(f"{t.sex()} | {age(p)}岁 | {degree_word(rng, p.highest.level)} | 现居住{city}"),
              Para(f"手机：{t.phone(rng)}"), Para(f"E-mail：{t.email()}"),
              Heading("求职意向"), Para(f"期望工作地点：{city}"), Para(f"期望从事职业：{t.intention()}"),
              Para("期望月薪：15001-20000元/月"), Heading("工作经验")]
    for job in newest_first(p.jobs):
        months = ((job.end or (NOW, 3))[0] - job.start[0]) * 12 + (job.end or (NOW, 3))[1] - job.start[1]
        blocks += [Para(f"{span_as(job.start, job.end, how, ' - ')}　{job.company}（{months // 12}年{months % 12}个月）"),
                   Para(job.title), Para(rng.choice(JOB_PROSE))]
    t.jobs()
    blocks.append(Heading("教育经历"))
    for s in newest_first(p.studies):
        blocks.append(Para(f"{span_as(s.start, s.end, how, ' - ')}　{s.school} | {s.major} | "
                           f"{degree_word(rng, s.level)}"))
    blocks += [Heading("自我评价"), Para(rng.choice(PROSE)), Footer(site_footer(rng))]
    return blocks, t


def jobsite_oldest(p, rng):
    """Another site's export: labelled basics, the schools and jobs oldest
    first in pipes."""
    t = Truth(p)
    how = how_dates(rng)
    blocks = [Title("个人简历"), Para(f"姓名：{t.name()}"), Para(f"性别：{t.sex()}　　年龄：{age(p)}"),
              Para(f"手机号码：{t.phone(rng)}　　邮箱：{t.email()}"), Para(f"工作年限：{t.work_years()}"),
              Para(f"求职意向：{t.intention()}　　期望城市：{rng.choice(CITIES)}"), Heading("教育经历")]
    blocks += study_lines(rng, t, how, " | ", newest=False)
    blocks.append(Heading("工作经历"))
    blocks += job_lines(rng, t, how, " | ", newest=False)
    blocks.append(Footer(site_footer(rng)))
    return blocks, t


def info_block(p, rng):
    """A 个人信息 block of label：value pairs in a borderless table, then the
    sections under headings."""
    t = Truth(p)
    how = how_dates(rng)
    colon = rng.choice(["：", ":", "："])
    blocks = [Title("个人简历"), Heading("个人信息"), Table([
        [f"姓名{colon}{t.name()}", f"性别{colon}{t.sex()}"],
        [f"出生年月{colon}{t.birth(rng)}", f"籍贯{colon}{rng.choice(['湖南长沙', '江苏南京', '四川成都'])}"],
        [f"电话{colon}{t.phone(rng)}", f"邮箱{colon}{t.email()}"],
        [f"{rng.choice(['办公电话', '单位电话', '公司电话'])}{colon}{landline(rng)}", f"传真{colon}{landline(rng)}"],
        [f"学历{colon}{t.education(rng)}", f"毕业院校{colon}{t.text('school', p.highest.school)}"],
        [f"专业{colon}{t.text('major', p.highest.major)}", f"政治面貌{colon}群众"],
    ], [8.0, 8.0], grid=False), Heading("求职意向"), Para(t.intention()), Heading("工作经历")]
    blocks += job_lines(rng, t, how, "\t")
    blocks.append(Heading("教育背景"))
    blocks += study_lines(rng, t, how, "\t")
    blocks += [Heading("专业技能"), Para(t.skills()), Heading("自我评价"), Para(rng.choice(PROSE))]
    return blocks, t


def two_columns(p, rng):
    """A two-column page built as a borderless table: a sidebar with the
    contacts and skills, the body with the sections."""
    t = Truth(p)
    how = how_dates(rng)
    side = [t.name(), "", "联系方式", t.phone(rng), t.email(), "", "基本信息", f"{age(p)}岁",
            rng.choice(CITIES), "", "技能", t.skills(), "", "语言", "英语 CET-6"]
    body = ["求职意向", t.intention(), "", "工作经历"]
    for job in newest_first(p.jobs):
        body += [f"{span_as(job.start, job.end, how, ' - ')}　{job.company}", job.title, rng.choice(JOB_PROSE)]
    body += ["", "教育背景"]
    for s in newest_first(p.studies):
        body += [f"{span_as(s.start, s.end, how, ' - ')}　{s.school}", f"{s.major}　{degree_word(rng, s.level)}"]
    body += ["", "自我评价", rng.choice(PROSE)]
    t.studies()
    t.jobs()
    return [Table([["\n".join(side), "\n".join(body)]], [5.0, 12.0], grid=False)], t


def text_boxes(p, rng):
    """A template of two text boxes: the contacts and skills in a narrow
    one, the sections in the wide one."""
    t = Truth(p)
    how = how_dates(rng)
    side = [t.name(), f"求职意向：{t.intention()}", "", "个人信息", f"性别：{t.sex()}", f"出生年月：{t.birth(rng, month_only=True)}",
            f"电话：{t.phone(rng)}", f"邮箱：{t.email()}", "", "技能特长", t.skills()]
    body = ["教育背景"] + [line.text for line in study_lines(rng, t, how, "　")] + ["", "工作经历"]
    for job in newest_first(p.jobs):
        body += [dated_job(rng, job, how, "　"), rng.choice(JOB_PROSE)]
    t.jobs()
    body += ["", "自我评价", rng.choice(PROSE)]
    return [Boxes([side, body], [5.0, 11.0])], t


def bilingual_table(p, rng):
    """A form whose labels are in two languages in one cell (姓名 Name)."""
    t = Truth(p)
    how = how_dates(rng)
    blocks = [Title("个人简历 Resume"), Table([
        ["姓名 Name", t.name(), "性别 Gender", t.sex()],
        ["出生日期 Date of Birth", t.birth(rng), "学历 Degree", t.education(rng)],
        ["毕业院校 University", t.text("school", p.highest.school), "专业 Major", t.text("major", p.highest.major)],
        ["手机 Mobile", t.phone(rng), "邮箱 E-mail", t.email()],
        ["求职意向 Objective", t.intention(), "<", "<"],
    ], [3.6, 4.4, 3.2, 5.0]), Heading("工作经历 Work Experience")]
    blocks.append(work_table(t, ["时间 Period", "公司 Company", "职位 Position"], how, " - ", [5.0, 6.0, 5.0]))
    return blocks, t


def bilingual_slash(p, rng):
    """Labels in two languages parted by a slash (姓名/Name：)."""
    t = Truth(p)
    how = how_dates(rng)
    slash = rng.choice(["/", " / ", "／"])
    pairs = [("姓名", "Name", t.name()), ("性别", "Gender", t.sex()), ("出生日期", "Date of Birth", t.birth(rng)),
             ("手机", "Mobile", t.phone(rng)), ("邮箱", "Email", t.email()),
             ("最高学历", "Degree", t.education(rng)), ("毕业院校", "University", t.text("school", p.highest.school)),
             ("专业", "Major", t.text("major", p.highest.major)), ("求职意向", "Objective", t.intention()),
             ("工作年限", "Years of Experience", t.work_years())]
    blocks = [Title("个人简历 / Resume")] + [Para(f"{zh}{slash}{en}：{value}") for zh, en, value in pairs]
    blocks.append(Heading(f"工作经历{slash}Work Experience"))
    blocks += job_lines(rng, t, how, "　")
    return blocks, t


def references(p, rng):
    """The candidate's contacts unlabelled under the name, then referees and
    an emergency contact, each with a labelled phone of their own."""
    t = Truth(p)
    how = how_dates(rng)
    blocks = [Title(t.name()), Para(f"{t.phone(rng)} | {t.email()}"),
              Para(f"性别：{t.sex()}　　出生日期：{t.birth(rng)}"), Heading("教育背景")]
    blocks += study_lines(rng, t, how, "　")
    blocks.append(Heading("工作经历"))
    blocks += job_lines(rng, t, how, "　")
    (r1, p1), (r2, p2), (r3, p3) = (other_person(rng, p) for _ in range(3))
    blocks += [Heading(rng.choice(["证明人", "推荐人"])),
               Para(f"{rng.choice(['证明人', '推荐人'])}：{r1}　电话：{phone_as(rng, p1)}"),
               Para(f"姓名：{r2}　职务：{rng.choice(REFERENCE_ROLES)}　手机：{phone_as(rng, p2)}"),
               Para(""), Para(f"紧急联系人：{r3}（{rng.choice(RELATIONS)}）"), Para(f"手机：{phone_as(rng, p3)}")]
    return blocks, t


def family_form(p, rng):
    """A form with the candidate's own phone labelled, then the family
    members and an emergency contact with their employers and phones."""
    t = Truth(p)
    how = how_dates(rng)
    blocks = [Title("员工入职登记表"), Table([
        ["姓名", t.name(), "性别", t.sex(), "出生年月", t.birth(rng, month_only=True)],
        ["学历", t.education(rng), "毕业院校", t.text("school", p.highest.school), "专业",
         t.text("major", p.highest.major)],
        ["联系电话", t.phone(rng), "电子邮箱", t.email(), "<", "<"],
    ], [2.2, 3.0, 2.2, 3.6, 2.0, 3.8]), Heading("工作经历")]
    blocks.append(work_table(t, ["起止年月", "工作单位", "担任职务"], how, "-", [4.4, 7.0, 5.4]))
    blocks.append(Heading(rng.choice(["家庭成员", "主要社会关系"])))
    rows = [["称谓", "姓名", "工作单位", "联系电话"]]
    for relation in rng.sample(RELATIONS, 2):
        name, phone = other_person(rng, p)
        rows.append([relation, name, rng.choice(BRANDS) + rng.choice(TRADES) + "公司", phone_as(rng, phone)])
    blocks.append(Table(rows, [2.0, 3.0, 6.8, 5.0]))
    name, phone = other_person(rng, p)
    blocks.append(Table([["紧急联系人", name, "与本人关系", rng.choice(RELATIONS), "联系电话", phone_as(rng, phone)]],
                        [2.4, 2.4, 2.4, 1.6, 2.2, 5.8]))
    return blocks, t


def synonyms(p, rng):
    """Label words that are not the register's own: 联系方式, 电子信箱,
    学位, 学历/学位, 专长, 现工作单位 ..."""
    t = Truth(p)
    lines = [("姓名", t.name()), ("性别", t.sex()),
             (rng.choice(["生日", "出生年月", "出生日期"]), t.birth(rng)),
             (rng.choice(["联系方式", "手机号码", "移动电话", "联系电话（手机）"]), t.phone(rng)),
             (rng.choice(["电子信箱", "E-mail", "电子邮件", "Email"]), t.email()),
             (rng.choice(["学位", "学历/学位", "学历（学位）", "文化程度"]), t.education(rng)),
             (rng.choice(["毕业学校", "就读院校", "毕业院校"]), t.text("school", p.highest.school)),
             (rng.choice(["所学专业", "专业方向", "专业名称"]), t.text("major", p.highest.major)),
             (rng.choice(["工作经验", "工作年限", "工龄"]), t.work_years()),
             (rng.choice(["应聘职位", "期望职位", "目标职位", "应聘岗位"]), t.intention()),
             (rng.choice(["专长", "个人技能", "技能专长"]), t.skills()),
             (rng.choice(["现工作单位", "目前就职", "所在公司"]), t.text("company", p.latest.company)),
             (rng.choice(["在职时间", "工作时间", "任职时间"]),
              span_as(p.latest.start, p.latest.end, how_dates(rng), " - ")),
             (rng.choice(["主要职责", "工作职责", "岗位职责"]), t.text("company_duties", rng.choice(DUTIES)))]
    t["company_period"] = register_span(p.latest.start, p.latest.end)
    if rng.random() < 0.5:
        lines.append(("备注", t.text("remark", rng.choice(["可随时到岗", "一个月内到岗", "接受出差"]))))
    colon = rng.choice(["：", ":", "： "])
    return [Title(rng.choice(["个人简历", "求职简历", "简历"]))] + [Para(f"{k}{colon}{v}") for k, v in lines], t


def email_body(p, rng):
    """An e-mail pasted into a .txt: its headers (the recruiter's address
    too), a letter, the resume and a signature."""
    t = Truth(p)
    how = how_dates(rng)
    recruiter = rng.choice(["hr", "zhaopin", "job"]) + "@" + rng.choice(["xh-tech.cn", "bluesea.com", "rd.com"])
    lines = [f"发件人：{t.name()} <{t.email()}>", f"发送时间：{NOW}年{rng.randrange(1, 13)}月{rng.randrange(1, 29)}日 "
             f"{rng.randrange(8, 20)}:{rng.randrange(60):02d}", f"收件人：{recruiter}",
             f"抄送：{rng.choice(['li', 'wang'])}.hr@{recruiter.split('@')[1]}",
             f"主题：应聘{p.intention}-{p.name}-{p.highest.school}", "",
             rng.choice(["王经理", "HR", "李老师", "招聘负责人"]) + "您好：", "",
             f"　　我是{p.name}，{p.highest.end[0]}年毕业于{p.highest.school}，在贵公司的招聘页面看到{p.intention}"
             f"一职，特此应聘。我的简历如下，附件另有PDF版本，期待您的回复。", "",
             f"姓名：{p.name}", f"性别：{t.sex()}", f"出生日期：{t.birth(rng)}", f"手机：{t.phone(rng)}",
             f"邮箱：{p.email}", f"最高学历：{t.education(rng)}", f"毕业院校：{t.text('school', p.highest.school)}",
             f"专业：{t.text('major', p.highest.major)}", f"应聘职位：{t.intention()}", "", "工作经历："]
    lines += [dated_job(rng, j, how, "　") for j in newest_first(p.jobs)]
    t.jobs()
    lines += ["", "此致", "敬礼！", "", p.name, phone_as(rng, p.phone), "", "-- ",
              "本邮件由手机客户端发送"]
    return [Para(line) for line in lines], t


def traditional(p, rng):
    """Traditional characters, under a 個人履歷 title."""
    t = Truth(p)
    how = rng.choice(["dot", "slash", "zh"])
    blocks = [Title(rng.choice(["個人履歷", "個人簡歷", "履歷表"])), Para(f"姓名：{t.name()}　　性別：{t.sex()}"),
              Para(f"出生日期：{t.birth(rng)}"), Para(f"{rng.choice(['聯絡電話', '手機', '行動電話'])}：{t.phone(rng)}"),
              Para(f"{rng.choice(['電子郵件', '電子郵箱'])}：{t.email()}"), Para(f"最高學歷：{t.education(rng)}"),
              Heading(rng.choice(["教育背景", "學歷背景"]))]
    blocks += study_lines(rng, t, how, "　")
    blocks.append(Heading(rng.choice(["工作經歷", "工作經驗"])))
    blocks += job_lines(rng, t, how, "　")
    blocks += [Para(f"{rng.choice(['專長', '技能'])}：{t.skills()}"), Para(f"求職意向：{t.intention()}")]
    return blocks, t


def english_cv(p, rng):
    """An English CV: the contacts under the name, then OBJECTIVE,
    EXPERIENCE and EDUCATION sections."""
    t = Truth(p)
    caps = rng.random() < 0.5
    heading = (lambda s: Heading(s.upper())) if caps else Heading
    blocks = [Title(t.name()), Para(f"{rng.choice(['Mobile', 'Tel', 'Phone'])}: {t.phone(rng)} | Email: {t.email()}"),
              Para(f"Gender: {t.sex()} | Date of Birth: {t.birth(rng)}"), heading("Objective"),
              Para(t.intention()), heading(rng.choice(["Experience", "Work Experience"]))]
    for job in newest_first(p.jobs):
        blocks += [Para(f"{span_as(job.start, job.end, 'dot', ' – ', 'Present')}  {job.company}"), Para(job.title),
                   Para(rng.choice(EN_PROSE))]
    t.jobs()
    blocks.append(heading("Education"))
    for s in newest_first(p.studies):
        blocks += [Para(f"{span_as(s.start, s.end, 'dot', ' – ')}  {s.school}"),
                   Para(f"{degree_word(rng, s.level, 'en')} in {s.major}")]
    t.studies()
    blocks += [heading("Skills"), Para(t.skills())]
    return blocks, t


def one_line_header(p, rng):
    """The name, sex, age and degree on one line (张三 | 男 | 31岁 | 硕士)."""
    t = Truth(p)
    how = how_dates(rng)
    bar = rng.choice([" | ", "｜", " / ", "　"])
    blocks = [Para(bar.join([t.name(), t.sex(), f"{age(p)}岁", t.education(rng), rng.choice(CITIES)])),
              Para(bar.join([t.phone(rng), t.email()])), Para(f"求职意向：{t.intention()}"), Heading("工作经历")]
    blocks += job_lines(rng, t, how, "　")
    blocks.append(Heading("教育背景"))
    blocks += study_lines(rng, t, how, "　")
    return blocks, t


def wrapped_table(p, rng):
    """A bordered form with narrow columns, so that schools and companies
    wrap inside their cells."""
    t = Truth(p)
    how = how_dates(rng)
    blocks = [Title("个人简历"), Table([
        ["姓名", t.name(), "性别", t.sex(), "出生年月", t.birth(rng, month_only=True)],
        ["毕业院校", t.text("school", p.highest.school), "专业", t.text("major", p.highest.major), "学历",
         t.education(rng)],
        ["联系电话", t.phone(rng), "<", "邮箱", t.email(), "<"],
    ], [2.0, 2.4, 1.6, 2.4, 2.0, 3.6]), Heading("工作经历")]
    for job in p.jobs:  # the long names that wrap: 上海星河科技有限公司
        if job.company[:2] not in CITIES:
            job.company = rng.choice(CITIES) + job.company
    blocks.append(work_table(t, ["起止时间", "工作单位", "职务"], how, "-", [3.0, 2.4, 2.4]))
    return blocks, t


def bracket_headings(p, rng):
    """Sections marked 【教育背景】, items marked ■, under a 个人履历 title."""
    t = Truth(p)
    how = how_dates(rng)
    mark = rng.choice(["■ ", "● ", "◆ ", ""])
    blocks = [Title(rng.choice(["个人履历", "个人简历", "简　历", "求职简历"])), Para("【基本信息】"),
              Para(f"{mark}姓名：{t.name()}"), Para(f"{mark}性别：{t.sex()}"),
              Para(f"{mark}出生年月：{t.birth(rng, month_only=True)}"), Para(f"{mark}联系电话：{t.phone(rng)}"),
              Para(f"{mark}电子邮箱：{t.email()}"), Para(f"{mark}学历：{t.education(rng)}"), Para("【求职意向】"),
              Para(t.intention()), Para("【教育背景】")]
    blocks += study_lines(rng, t, how, "　")
    blocks.append(Para("【工作经历】"))
    for job in newest_first(p.jobs):
        blocks += [Para(dated_job(rng, job, how, "　")), Para(rng.choice(JOB_PROSE))]
    t.jobs()
    blocks += [Para("【技能特长】"), Para(t.skills()), Para("【自我评价】"), Para(rng.choice(PROSE))]
    return blocks, t


def crowded_lines(p, rng):
    """Several pairs on a line, among them labels the register has no field
    for (期望城市, 工作地点, 到岗时间, QQ, 微信)."""
    t = Truth(p)
    gap = rng.choice(["　　", "  ", "\t", "　"])
    company = p.latest
    lines = [f"姓名：{t.name()}{gap}性别：{t.sex()}{gap}婚姻状况：{rng.choice(['未婚', '已婚'])}",
             f"出生日期：{t.birth(rng)}{gap}籍贯：{rng.choice(['湖南长沙', '江苏南京', '山东济南'])}",
             f"求职意向：{t.intention()}{gap}期望城市：{rng.choice(CITIES)}",
             f"联系电话：{t.phone(rng)}{gap}QQ：{rng.randrange(10 ** 7, 10 ** 10)}",
             f"电子邮箱：{t.email()}{gap}微信：wx_{rng.randrange(1000, 99999)}",
             f"最高学历：{t.education(rng)}{gap}毕业院校：{t.text('school', p.highest.school)}",
             f"专业：{t.text('major', p.highest.major)}{gap}工作地点：{rng.choice(CITIES)}",
             f"工作年限：{t.work_years()}{gap}到岗时间：{rng.choice(['一周内', '随时', '一个月内'])}",
             f"前公司名称：{t.text('company', company.company)}{gap}任职时间："
             f"{span_as(company.start, company.end, how_dates(rng), '-')}",
             f"岗位职责：{t.text('company_duties', rng.choice(DUTIES))}{gap}期望薪资：{rng.randrange(8, 30)}K"]
    t["company_period"] = register_span(company.start, company.end)
    return [Title("简历")] + [Para(line) for line in lines], t


def graduate(p, rng):
    """A graduate's: a degree in progress (在读) above the degree held,
    dated campus roles and awards that are no jobs, no work at all."""
    if p.highest.level == "博士":
        p.studies.pop()
    shift = NOW - 1 - p.highest.end[0]  # reading since last autumn
    p.birth = (p.birth[0] + shift,) + p.birth[1:]
    for study in p.studies:
        study.start, study.end = (study.start[0] + shift, study.start[1]), (study.end[0] + shift, study.end[1])
    t = Truth(p)
    how = how_dates(rng)
    held = p.highest
    after = {"专科学士": "本科", "本科学士": "硕士研究生", "硕士": "博士研究生"}[held.level]
    reading = Study((held.end[0], 9), None, rng.choice(SCHOOLS), held.major, after)
    t["education"] = held.level
    t.text("school", held.school)
    t.text("major", held.major)
    blocks = [Title(f"{t.name()}的简历"), Para(f"性别：{t.sex()}　　出生日期：{t.birth(rng)}"),
              Para(f"手机：{t.phone(rng)}　　邮箱：{t.email()}"), Para(f"求职意向：{t.intention()}"),
              Heading("教育背景"),
              Para(f"{month_as(reading.start, how)} - 至今　{reading.school}　{reading.major}　"
                   f"{after}{rng.choice(['（在读）', ' 在读', '在读'])}")]
    blocks += [Para(dated_study(rng, t, s, how, "　")) for s in newest_first(p.studies)]
    year = held.start[0]
    blocks += [Heading("校园经历"), Para(f"{year + 1}.09 - {year + 2}.06　学生会　{rng.choice(['宣传部部长', '学习部干事'])}"),
               Para(f"{year + 2}.03 - {year + 2}.12　{rng.choice(['计算机协会', '辩论社', '志愿者协会'])}　社长"),
               Heading("获奖情况"), Para(f"{year + 1}.10　国家奖学金"), Para(f"{year + 2}.05　校级三好学生"),
               Heading("技能证书"), Para("英语六级、计算机二级")]
    return blocks, t


# Every layout with the kinds of document it is sent as and the people in it.
ALL_KINDS = ("docx", "odt", "writer.pdf", "reportlab.pdf", "txt")
FORMS = ("docx", "odt", "writer.pdf", "reportlab.pdf")
LAYOUTS = [
    (form_table, FORMS, "zh"),
    (form_padded, FORMS, "zh"),
    (jobsite_newest, ALL_KINDS, "zh"),
    (jobsite_oldest, ALL_KINDS, "zh"),
    (info_block, FORMS, "zh"),
    (two_columns, FORMS, "zh"),
    (text_boxes, FORMS, "zh"),
    (bilingual_table, FORMS, "zh"),
    (bilingual_slash, ("docx", "reportlab.pdf", "txt"), "zh"),
    (references, ALL_KINDS, "zh"),
    (family_form, FORMS, "zh"),
    (synonyms, ("docx", "writer.pdf", "reportlab.pdf", "txt"), "zh"),
    (email_body, ("txt",), "zh"),
    (traditional, ALL_KINDS, "trad"),
    (english_cv, ALL_KINDS, "en"),
    (one_line_header, ("docx", "reportlab.pdf", "txt"), "zh"),
    (wrapped_table, FORMS, "zh"),
    (bracket_headings, ALL_KINDS, "zh"),
    (crowded_lines, ("docx", "odt", "writer.pdf", "txt"), "zh"),
    (graduate, ("docx", "writer.pdf", "reportlab.pdf", "txt"), "zh"),
]


def corpus(seed=1, copies=2):
    """Every resume: each layout in each of its kinds, copies people each
    (the e-mail, sent as .txt alone, with more)."""
    out = []
    rng = random.Random(seed)
    for layout, kinds, style in LAYOUTS:
        for kind in kinds:
            for _ in range(copies if len(kinds) > 1 else 3 * copies):
                p = person(rng.randrange(1 << 30), style)
                blocks, truth = layout(p, random.Random(rng.randrange(1 << 30)))
                out.append(Resume(layout.__name__, blocks, dict(truth), kind))
    return out


# ---------------------------------------------------------------- writers


def merged_into(rows, r, c):
    """The cell a merge marker at (r, c) joins: up through "^", left through "<"."""
    while rows[r][c] in ("^", "<"):
        if rows[r][c] == "^":
            r -= 1
        else:
            c -= 1
    return r, c


def spans(rows):
    """Each merged area: (first cell, last cell)."""
    areas = {}
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            if text in ("^", "<"):
                origin = merged_into(rows, r, c)
                last = areas.get(origin, origin)
                areas[origin] = (max(last[0], r), max(last[1], c))
    return areas


def write_docx(path, blocks):
    import docx
    from docx.enum.text import WD_ALIGN_PARAGRAPH
    from docx.shared import Cm, Pt
    document = docx.Document()
    for block in blocks:
        if isinstance(block, Title):
            paragraph = document.add_paragraph()
            paragraph.alignment = WD_ALIGN_PARAGRAPH.CENTER
            run = paragraph.add_run(block.text)
            run.bold = True
            run.font.size = Pt(18)
        elif isinstance(block, Heading):
            document.add_heading(block.text, level=2)
        elif isinstance(block, Para):
            document.add_paragraph(block.text)
        elif isinstance(block, Footer):
            document.sections[0].footer.paragraphs[0].text = block.text
        elif isinstance(block, Boxes):
            anchor = document.add_paragraph()._p
            left = 0
            for n, (lines, width) in enumerate(zip(block.columns, block.widths)):
                anchor.append(docx.oxml.parse_xml(text_box(lines, left, width, n)))
                left += width + 0.5
        else:
            table = document.add_table(rows=len(block.rows), cols=len(block.rows[0]))
            if block.grid:
                table.style = "Table Grid"
            if block.widths:  # the grid for LibreOffice, each cell's for Word
                table.autofit = False
                for column, width in zip(table.columns, block.widths):
                    column.width = Cm(width)
            for r, row in enumerate(block.rows):
                for c, text in enumerate(row):
                    cell = table.cell(r, c)
                    if block.widths:
                        cell.width = Cm(block.widths[c])
                    if text in ("^", "<"):
                        continue
                    first, *more = text.split("\n")
                    cell.text = first
                    for line in more:
                        cell.add_paragraph(line)
            for (r, c), (r2, c2) in spans(block.rows).items():
                table.cell(r, c).merge(table.cell(r2, c2))
    document.save(path)


def text_box(lines, left, width, n):
    """A VML text box (Word's, and WPS's, fallback for its shapes) at left
    centimetres from the margin: a w:r to put in a paragraph."""
    from xml.sax.saxutils import escape
    paragraphs = "".join(f'<w:p><w:r><w:t xml:space="preserve">{escape(line)}</w:t></w:r></w:p>' if line
                         else "<w:p/>" for line in lines)
    style = (f"position:absolute;margin-left:{left}cm;margin-top:0;width:{width}cm;height:24cm;z-index:{n + 1};"
             "mso-position-horizontal-relative:margin;mso-position-vertical-relative:margin")
    return ('<w:r xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
            'xmlns:v="urn:schemas-microsoft-com:vml"><w:pict>'
            f'<v:shape id="box{n + 1}" type="#_x0000_t202" style="{style}" stroked="f" filled="f">'
            f"<v:textbox><w:txbxContent>{paragraphs}</w:txbxContent></v:textbox></v:shape></w:pict></w:r>")


FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"


def write_reportlab(path, blocks):
    from xml.sax.saxutils import escape
    from reportlab.lib.enums import TA_CENTER
    from reportlab.lib.pagesizes import A4
    from reportlab.lib.styles import ParagraphStyle
    from reportlab.lib.units import cm
    from reportlab.pdfbase import pdfmetrics
    from reportlab.pdfbase.ttfonts import TTFont
    from reportlab.platypus import (BaseDocTemplate, Frame, FrameBreak, PageTemplate, Paragraph, Spacer,
                                    Table as Grid, TableStyle)
    if "WQY" not in pdfmetrics.getRegisteredFontNames():
        pdfmetrics.registerFont(TTFont("WQY", FONT, subfontIndex=0))
    body = ParagraphStyle("body", fontName="WQY", fontSize=10.5, leading=15, wordWrap="CJK")
    title = ParagraphStyle("title", parent=body, fontSize=18, leading=26, alignment=TA_CENTER, spaceAfter=8)
    heading = ParagraphStyle("heading", parent=body, fontSize=13, leading=20, spaceBefore=8, spaceAfter=2)
    story = []
    frames = [(0, 17)]  # left and width of each frame, in centimetres from the margin
    for block in blocks:
        if isinstance(block, Boxes):
            frames, left = [], 0
            for n, (lines, width) in enumerate(zip(block.columns, block.widths)):
                story += [Paragraph(escape(line), body) if line else Spacer(1, 10) for line in lines]
                story.append(FrameBreak())
                frames.append((left, width))
                left += width + 0.5
            continue
        if isinstance(block, (Title, Heading, Para, Footer)):
            style = {Title: title, Heading: heading, Para: body, Footer: body}[type(block)]
            story.append(Paragraph(escape(block.text).replace("\t", "&nbsp;" * 4), style) if block.text
                         else Spacer(1, 10))
            continue
        cells = [[Paragraph("<br/>".join(escape(line) for line in text.split("\n")), body)
                  if text not in ("^", "<") else "" for text in row] for row in block.rows]
        widths = [w * cm for w in block.widths] if block.widths else None
        commands = [("VALIGN", (0, 0), (-1, -1), "TOP")]
        if block.grid:
            commands.append(("GRID", (0, 0), (-1, -1), 0.5, "black"))
        commands += [("SPAN", (c, r), (c2, r2)) for (r, c), (r2, c2) in spans(block.rows).items()]
        story += [Grid(cells, colWidths=widths, style=TableStyle(commands)), Spacer(1, 8)]
    page = PageTemplate(frames=[Frame((2 + left) * cm, 2 * cm, width * cm, A4[1] - 4 * cm)
                                for left, width in frames])
    BaseDocTemplate(path, pagesize=A4, pageTemplates=[page], title="", author="").build(story)


def text_of(blocks):
    """The resume as a .txt: a line a paragraph, a blank line before each
    heading, a table row's cells parted by tabs."""
    lines = []
    for block in blocks:
        if isinstance(block, Heading):
            lines += ["", block.text]
        elif isinstance(block, (Title, Para, Footer)):
            lines.append(block.text)
        elif isinstance(block, Boxes):
            lines += [line for column in block.columns for line in column]
        else:
            for row in block.rows:
                lines.append("\t".join(text.replace("\n", " ") for text in row if text not in ("^", "<")))
    return "\n".join(lines) + "\n"
