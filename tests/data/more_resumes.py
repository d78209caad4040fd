"""More resumes, in other layouts than resume_corpus.py's and by another
hand: agencies' reports, job-site exports, graduates' and examination
forms, sidebars, timelines, traditional Chinese tables, letters, mail,
markdown. The people, the blocks, the writers and the register's form of
each value (see resume_corpus's docstring) are resume_corpus's; the
layouts and the ways of writing a date, a phone or a degree are these."""
import random

from resume_corpus import (ALL_KINDS, FONT, NOW, WIDTH, Boxes, Footer, Heading, Para, Resume, Table, Title,
                           Truth, age, fit, other_person, person, register_birth, register_span, text_of,
                           write_docx, write_reportlab)

__all__ = ["ALL_KINDS", "FONT", "WIDTH", "LAYOUTS", "corpus", "text_of", "write_docx", "write_reportlab"]

# ---------------------------------------------------------------- how values are written

MONTH_NAMES = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
LONG_MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
               "November", "December"]


def month(at, how):
    y, m = at
    return {"zh": f"{y}年{m}月", "zh0": f"{y}年{m:02d}月", "slash": f"{y}/{m:02d}", "dot": f"{y}.{m:02d}",
            "short": f"{y}.{m}", "dash": f"{y}-{m:02d}", "en": f"{MONTH_NAMES[m - 1]} {y}",
            "long": f"{LONG_MONTHS[m - 1]} {y}"}[how]


ZH_MONTHS = ("zh", "zh0", "slash", "dot", "short", "dash")
EN_MONTHS = ("en", "long", "slash", "dot")


def period(start, end, how, separator, present):
    if how == "dash" and "-" in separator:
        separator = " 至 "  # 2016-07-2019-03 would read as one run of numbers
    return month(start, how) + separator + (present if end is None else month(end, how))


def zh_period(rng, start, end, how):
    return period(start, end, how, rng.choice([" - ", "—", "~", " ~ ", "－", " 至 "]),
                  rng.choice(["至今", "至今", "今", "现在", "目前"]))


def en_period(rng, start, end, how):
    return period(start, end, how, rng.choice([" – ", " - ", " to "]), rng.choice(["Present", "present", "Now"]))


def phone_written(rng, digits):
    a, b, c = digits[:3], digits[3:7], digits[7:]
    return rng.choice([digits, f"{a}-{b}-{c}", f"{a} {b} {c}", f"+86 {a} {b} {c}", f"+86-{digits}",
                       f"(+86) {a}-{b}-{c}", f"0086 {digits}", f"86-{digits}", f"+86 {digits}", f"{a}-{b}{c}"])


def birth_written(rng, birth):
    y, m, d = birth
    return rng.choice([f"{y}年{m}月{d}日", f"{y}年{m:02d}月{d:02d}日", f"{y}.{m:02d}.{d:02d}", f"{y}.{m}.{d}",
                       f"{y}/{m:02d}/{d:02d}", f"{y}-{m:02d}-{d:02d}"])


def birth_month_written(rng, birth):
    y, m, _ = birth
    return rng.choice([f"{y}年{m}月", f"{y}.{m:02d}", f"{y}.{m}", f"{y}/{m:02d}", f"{y}-{m:02d}", f"{y}年{m:02d}月"])


DEGREES = {
    "zh": {"专科学士": ["大专", "专科", "高职高专", "大学专科"],
           "本科学士": ["本科", "大学本科", "全日制本科", "统招本科", "学士", "本科学历"],
           "硕士": ["硕士", "硕士研究生", "研究生", "全日制硕士", "研究生（硕士）"],
           "博士": ["博士", "博士研究生"]},
    "trad": {"专科学士": ["專科", "副學士", "大專"], "本科学士": ["學士", "大學本科"], "硕士": ["碩士", "碩士研究生"],
             "博士": ["博士"]},
    "en": {"专科学士": ["Associate Degree", "Associate of Science"],
           "本科学士": ["Bachelor", "B.A.", "Bachelor of Science", "Bachelor of Engineering", "Bachelor of Arts"],
           "硕士": ["Master", "M.Sc", "Master of Science", "Master of Engineering"],
           "博士": ["PhD", "Ph.D."]},
}
# What a form's 学位 box says beside its 学历 box.
DEGREE_TITLES = {"专科学士": "无", "本科学士": "学士", "硕士": "硕士", "博士": "博士"}


def degree(rng, level, style="zh"):
    return rng.choice(DEGREES[style][level])


class Stated(Truth):
    """The truth, with this corpus's ways of writing a phone and a date."""

    def phone(self, rng):
        self["phone"] = self.p.phone
        return phone_written(rng, self.p.phone)

    def birth(self, rng, month_only=False):
        self["birth_date"] = register_birth(self.p.birth, month_only)
        return (birth_month_written if month_only else birth_written)(rng, self.p.birth)

    def education(self, rng):
        self["education"] = self.p.highest.level
        return degree(rng, self.p.highest.level, self.p.style)

    def duties(self):
        """The latest job's company and period alone, where no title stands by them."""
        self.jobs()
        del self["company_duties"]


# ---------------------------------------------------------------- words of the documents

AGENCIES = [("智达人力资源有限公司", "zhida-hr.com"), ("英才猎头顾问公司", "yingcai-search.cn"),
            ("前沿人才服务有限公司", "qianyan-talent.com"), ("锐仕企业管理咨询", "ruishi-hr.cn")]
SITES = [("猎才网", "liecai.com"), ("才库招聘", "caiku.cn"), ("职通网", "zhitong.com")]
CITIES = ["北京", "上海", "深圳", "杭州", "广州", "成都", "南京", "武汉"]
INDUSTRIES = ["互联网/电子商务", "计算机软件", "金融/投资", "制造业", "专业服务/咨询"]
ROLES = ["人事经理", "技术总监", "部门主管", "项目经理", "财务总监", "直属上级"]
PROSE = ["候选人沟通能力强，稳定性好，对目标岗位有较高意愿。", "专业基础扎实，项目经验丰富，能独立承担核心模块。",
         "为人踏实，学习能力强，薪资期望合理。"]
SELF = ["踏实肯干，乐于学习，具有良好的团队合作精神。", "责任心强，抗压能力好，沟通顺畅。", "逻辑清晰，执行力强。"]
WORK = ["负责模块的需求分析、设计与开发。", "负责日常核算与月度报表。", "对接客户，推进项目按时交付。",
        "搭建自动化流程，提高团队效率。"]
EN_WORK = ["Designed and shipped the billing service.", "Ran weekly releases for three product teams.",
           "Cut report turnaround from days to hours."]
TRAD_PROSE = ["個性開朗，做事認真負責，具備良好的溝通能力。", "熟悉專案管理流程，能在壓力下完成任務。"]
PROJECTS = ["订单管理系统", "数据中台", "移动支付平台", "供应链系统", "智能客服", "财务共享中心"]
COURSES = "数据结构、操作系统、计算机网络、数据库原理"
LEAVING = ["个人发展", "公司搬迁", "合同到期", "寻求更大平台"]


def staff_mail(rng, domain):
    return rng.choice(["hr", "zhang", "li", "wang", "chen"]) + str(rng.randrange(1, 99)) + "@" + domain


def landline(rng):
    area = rng.choice(["010-", "021-", "0755-", "0571-", "(020)", "028-"])
    return area + str(rng.randrange(2 * 10 ** 7, 9 * 10 ** 7))


def id_number(p, rng):
    y, m, d = p.birth
    return f"{rng.randrange(110000, 650000)}{y}{m:02d}{d:02d}{rng.randrange(1000):03d}{rng.choice('0123456789X')}"


def newest(items):
    return list(reversed(items))


# ---------------------------------------------------------------- layouts
# Each takes a person and a random source and gives its blocks and truth.


def agency_report(p, rng):
    """An agency's 候选人推荐报告: the consultant's contacts at the head and
    foot, the candidate's basics in a table, the jobs newest first."""
    t = Stated(p)
    agency, domain = rng.choice(AGENCIES)
    consultant, own = other_person(rng, p)
    mail = staff_mail(rng, domain)
    how = rng.choice(ZH_MONTHS)
    job = p.latest
    blocks = [Para(f"{agency}　|　候选人推荐报告"), Title("候选人推荐报告"), Table([
        ["推荐岗位", t.intention(), "推荐顾问", consultant],
        ["顾问电话", phone_written(rng, own), "顾问邮箱", mail],
        ["推荐日期", f"{NOW}年{rng.randrange(1, 13)}月{rng.randrange(1, 29)}日", "客户公司", "（保密）"],
    ], [2.6, 5.4, 2.6, 5.4]), Heading("一、候选人基本信息"), Table([
        ["姓名", t.name(), "性别", t.sex()],
        ["出生年月", t.birth(rng, month_only=True), "最高学历", t.education(rng)],
        ["毕业院校", t.text("school", p.highest.school), "专业", t.text("major", p.highest.major)],
        ["手机", t.phone(rng), "邮箱", t.email()],
        ["目前公司", job.company, "目前职位", job.title],
        ["工作年限", t.work_years(), "期望年薪", f"{rng.randrange(15, 60)}万"],
    ], [2.6, 5.4, 2.6, 5.4]), Heading("二、工作经历")]
    for j in newest(p.jobs):
        blocks += [Para(f"{zh_period(rng, j.start, j.end, how)}　{j.company}　{j.title}"), Para(rng.choice(WORK))]
    t.jobs()
    blocks.append(Heading("三、教育经历"))
    blocks += [Para(f"{zh_period(rng, s.start, s.end, how)}　{s.school}　{s.major}　{degree(rng, s.level)}")
               for s in newest(p.studies)]
    blocks += [Heading("四、顾问评价"), Para(rng.choice(PROSE)),
               Para(f"推荐顾问：{consultant}　手机：{phone_written(rng, own)}　邮箱：{mail}"),
               Footer(f"{agency}　电话：{landline(rng)}　www.{domain}")]
    return blocks, t


def site_cards(p, rng):
    """A job site's export: a header of shapes, the jobs newest first with
    the company on a line of its own above its dates, the site's contacts."""
    t = Stated(p)
    site, domain = rng.choice(SITES)
    how = rng.choice(ZH_MONTHS)
    city = rng.choice(CITIES)
    blocks = [Para(f"简历编号：{rng.randrange(10 ** 8, 10 ** 9)}　更新时间：{NOW}-0{rng.randrange(1, 10)}-1{rng.randrange(10)}"),
              Title(t.name()),
              Para(f"{t.sex()}　|　{age(p)}岁　|　现居{city}　|　{t.work_years()}工作经验　|　{t.education(rng)}"),
              Para(f"手机：{t.phone(rng)}　　邮箱：{t.email()}"), Heading("求职意向"),
              Para(f"期望职位：{t.intention()}"), Para(f"期望地点：{city}　　期望薪资：{rng.randrange(8, 30)}K-"
                                                     f"{rng.randrange(30, 50)}K"), Heading("工作经历")]
    for j in newest(p.jobs):
        blocks += [Para(j.company), Para(zh_period(rng, j.start, j.end, how)),
                   Para(f"职位：{j.title}　|　行业：{rng.choice(INDUSTRIES)}"), Para(rng.choice(WORK))]
    t.jobs()
    blocks.append(Heading("教育经历"))
    t.studies()
    blocks += [Para(f"{s.school}　{s.major}　{degree(rng, s.level)}　{zh_period(rng, s.start, s.end, how)}")
               for s in newest(p.studies)]
    blocks += [Heading("专业技能"), Para(t.skills()),
               Footer(f"本简历来自{site}（www.{domain}）　客服电话：400-{rng.randrange(100, 1000)}-"
                      f"{rng.randrange(1000, 10000)}　邮箱：kefu@{domain}")]
    return blocks, t


def site_summary(p, rng):
    """Another site's: an ID line, a summary of the latest job and the
    highest school side by side, the jobs and schools oldest first."""
    t = Stated(p)
    site, domain = rng.choice(SITES)
    job, top = p.latest, p.highest
    y, m, d = p.birth
    t["birth_date"] = register_birth(p.birth)
    blocks = [Para(f"ID：{rng.randrange(10 ** 8, 10 ** 9)}"), Title(t.name()),
              Para(f"{t.work_years()}工作经验 | {t.sex()} | {age(p)}岁（{y}年{m}月{d}日） | {rng.choice(CITIES)}"),
              Para(f"电　话：{t.phone(rng)}（手机）"), Para(f"E-mail：{t.email()}"), Table([
                  ["最近工作", "", "最高学历", ""],
                  ["公　司：", job.company, "学　校：", t.text("school", top.school)],
                  ["职　位：", job.title, "专　业：", t.text("major", top.major)],
                  ["行　业：", rng.choice(INDUSTRIES), "学　历：", t.education(rng)],
              ], [2.0, 6.0, 2.0, 6.0], grid=False),
              Heading("求职意向"), Para("工作性质：全职"), Para(f"目标职能：{t.intention()}"),
              Para(f"期望月薪：{rng.randrange(8, 20)}000-{rng.randrange(20, 40)}000元/月"), Heading("工作经验")]
    for j in p.jobs:
        size = rng.choice(["50-150", "150-500", "1000-5000"])
        blocks += [Para(f"{period(j.start, j.end, 'slash', '--', '至今')}：{j.company}（{size}人）"),
                   Para(f"所属行业：{rng.choice(INDUSTRIES)}"), Para(f"{rng.choice(['技术部', '财务部', '市场部'])}　{j.title}"),
                   Para(rng.choice(WORK))]
    t.jobs()
    blocks.append(Heading("教育经历"))
    blocks += [Para(f"{period(s.start, s.end, 'slash', '--', '至今')}：{s.school}　{s.major}　{degree(rng, s.level)}")
               for s in p.studies]
    blocks.append(Footer(f"{site}　www.{domain}　服务热线：400-{rng.randrange(100, 1000)}-{rng.randrange(1000, 10000)}"))
    return blocks, t


def graduate_form(p, rng):
    """A university's 毕业生就业推荐表: the student's boxes, the counsellor's
    and the careers office's contacts, no job at all."""
    shift = NOW - p.highest.end[0]  # graduating this summer
    p.birth = (p.birth[0] + shift,) + p.birth[1:]
    for s in p.studies:
        s.start, s.end = (s.start[0] + shift, s.start[1]), (s.end[0] + shift, s.end[1])
    p.jobs = []
    t = Stated(p)
    top = p.highest
    counsellor, own = other_person(rng, p)
    office, _ = other_person(rng, p)
    blocks = [Title(f"{NOW}届毕业生就业推荐表"), Table([
        ["姓名", t.name(), "性别", t.sex(), "出生年月", t.birth(rng, month_only=True), "照片"],
        ["民族", "汉族", "政治面貌", rng.choice(["共青团员", "中共党员", "群众"]), "生源地", rng.choice(CITIES), "^"],
        ["学校", t.text("school", top.school), "<", "学院", rng.choice(["信息学院", "经济管理学院", "理学院"]), "<", "^"],
        ["专业", t.text("major", top.major), "<", "学历", t.education(rng), "<", "^"],
        ["毕业时间", f"{NOW}年{top.end[1]}月", "<", "外语水平", rng.choice(["CET-6", "CET-4", "专八"]), "<", "<"],
        ["联系电话", t.phone(rng), "<", "电子邮箱", t.email(), "<", "<"],
        ["主要课程", COURSES, "<", "<", "<", "<", "<"],
        ["获奖情况", f"{NOW - 2}年　国家励志奖学金\n{NOW - 1}年　校级优秀学生干部", "<", "<", "<", "<", "<"],
        ["辅导员", counsellor, "辅导员电话", phone_written(rng, own), "<", "<", "<"],
        ["学院意见", "同意推荐。\n辅导员签字：　　　　（盖章）\n年　　月　　日", "<", "<", "<", "<", "<"],
        ["就业部门", f"联系人：{office}　电话：{landline(rng)}\n地址：{top.school}就业指导中心", "<", "<", "<", "<", "<"],
    ], [2.0, 2.6, 1.8, 2.0, 2.8, 1.6, 3.0])]
    return blocks, t


def exam_form(p, rng):
    """An examination's 报名表: the identity number, a 学历 and a 学位 box,
    the studies and jobs as lines of one cell, the family's table."""
    t = Stated(p)
    job, top = p.latest, p.highest
    how = rng.choice(("dot", "short", "zh"))
    lines = [f"{period(s.start, s.end, how, '-', '至今')}　在{s.school}{s.major}专业学习" for s in p.studies]
    lines += [f"{period(j.start, j.end, how, '-', '至今')}　在{j.company}任{j.title}" for j in p.jobs]
    family = [["家庭主要成员", "称谓", "姓名", "出生年月", "政治面貌", "工作单位及职务"]]
    for relation in rng.sample(["父亲", "母亲", "配偶"], 2):
        name, _ = other_person(rng, p)
        older = rng.randrange(-3, 4) if relation == "配偶" else rng.randrange(24, 32)
        born = (p.birth[0] - older, rng.randrange(1, 13))
        family.append(["^", relation, name, month(born, how), rng.choice(["中共党员", "群众"]),
                       rng.choice(CITIES) + rng.choice(["市第一中学　教师", "建设银行　职员", "人民医院　护士"])])
    blocks = [Title(f"{rng.choice(CITIES)}市{NOW}年公开招聘工作人员报名表"),
              Para(f"报考单位：{rng.choice(['市数据局', '市统计局', '区财政局'])}　　岗位代码：B{rng.randrange(100, 999)}"),
              Table([
                  ["姓名", t.name(), "性别", t.sex(), "出生年月", t.birth(rng, month_only=True)],
                  ["民族", "汉族", "籍贯", rng.choice(["湖南长沙", "江苏南京", "山东济南"]), "政治面貌",
                   rng.choice(["中共党员", "群众"])],
                  ["身份证号", id_number(p, rng), "<", "<", "婚姻状况", rng.choice(["未婚", "已婚"])],
                  ["学历", t.education(rng), "学位", DEGREE_TITLES[top.level], "毕业时间", f"{top.end[0]}年{top.end[1]}月"],
                  ["毕业院校", t.text("school", top.school), "<", "所学专业", t.text("major", top.major), "<"],
                  ["工作单位", t.text("company", job.company), "<", "职务", t.text("company_duties", job.title), "<"],
                  ["联系电话", t.phone(rng), "<", "电子邮箱", t.email(), "<"],
                  ["学习及工作经历", "\n".join(lines), "<", "<", "<", "<"],
              ] + family + [
                  ["本人承诺", "以上信息真实准确。　签名：　　　　年　月　日", "<", "<", "<", "<"],
              ], [2.6, 2.4, 2.4, 2.6, 2.4, 4.6])]
    t["company_period"] = register_span(job.start, job.end)
    return blocks, t


def sidebar_en(p, rng):
    """A one-page English resume: a left sidebar of contacts, skills and
    languages beside the body, as a borderless table."""
    t = Stated(p)
    how = rng.choice(EN_MONTHS)
    side = ["CONTACT", t.phone(rng), t.email(), f"{rng.choice(['Shanghai', 'Beijing', 'Shenzhen'])}, China", "",
            "SKILLS", t.skills(), "", "LANGUAGES", "Chinese (native)", "English (fluent)"]
    body = [t.name(), f"Objective: {t.intention()}", "", "PROFILE", rng.choice(EN_WORK), "", "EXPERIENCE"]
    for j in newest(p.jobs):
        body += [j.company, j.title, en_period(rng, j.start, j.end, how), rng.choice(EN_WORK)]
    t.jobs()
    body += ["", "EDUCATION"]
    for s in newest(p.studies):
        body += [s.school, f"{degree(rng, s.level, 'en')} in {s.major}", en_period(rng, s.start, s.end, how)]
    t.studies()
    return [Table([["\n".join(side), "\n".join(body)]], [5.0, 12.0], grid=False)], t


def trad_tables(p, rng):
    """A Hong Kong or Taiwan 履歷: 個人資料 as a table, then 學歷 and
    工作經驗 tables under their headings."""
    t = Stated(p)
    how = rng.choice(("zh", "slash", "dot"))
    trad_present = rng.choice(["至今", "現在", "迄今"])
    blocks = [Title(rng.choice(["履歷表", "個人履歷", "求職履歷"])), Heading("個人資料"), Table([
        ["姓名", t.name(), "性別", t.sex()],
        ["出生日期", t.birth(rng), "籍貫", rng.choice(["廣東", "臺北", "福建"])],
        [rng.choice(["手提電話", "手機", "聯絡電話"]), t.phone(rng), rng.choice(["電郵", "電子郵件"]), t.email()],
        ["應徵職位", t.intention(), "期望待遇", "面議"],
    ], [2.6, 5.4, 2.6, 5.4]), Heading("學歷"),
        Table([["期間", "學校名稱", "主修科系", "學位"]] + [
            [period(s.start, s.end, how, " - ", trad_present), s.school, s.major, degree(rng, s.level, "trad")]
            for s in newest(p.studies)], [4.4, 4.4, 4.0, 3.2]), Heading("工作經驗"),
        Table([["任職期間", "公司名稱", "職稱"]] + [
            [period(j.start, j.end, how, " - ", trad_present), j.company, j.title] for j in newest(p.jobs)],
            [4.4, 6.0, 5.6]), Heading(rng.choice(["專長", "技能"])), Para(t.skills()), Heading("自傳"),
        Para(rng.choice(TRAD_PROSE))]
    t.studies()
    t.jobs()
    return blocks, t


def cover_letter(p, rng):
    """A letter, signed, and the resume after it as labelled lines."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    top = p.highest
    blocks = [Title("求职信"), Para(rng.choice(["尊敬的招聘负责人：", "尊敬的领导：", "您好！"])),
              Para(f"　　我叫{p.name}，{top.end[0]}年毕业于{top.school}{top.major}专业。"
                   f"得知贵公司招聘{p.intention}，特寄上简历，盼能有面谈的机会。"),
              Para("此致"), Para("敬礼！"), Para(f"求职人：{p.name}"),
              Para(f"{NOW}年{rng.randrange(1, 13)}月{rng.randrange(1, 29)}日"), Title("个人简历"),
              Para(f"姓名：{t.name()}　　性别：{t.sex()}"), Para(f"出生日期：{t.birth(rng)}"),
              Para(f"联系电话：{t.phone(rng)}"), Para(f"电子邮箱：{t.email()}"),
              Para(f"学历：{t.education(rng)}　　毕业院校：{t.text('school', top.school)}"),
              Para(f"专业：{t.text('major', top.major)}"), Para(f"求职意向：{t.intention()}"), Heading("工作经历")]
    for j in newest(p.jobs):
        blocks.append(Para(f"{zh_period(rng, j.start, j.end, how)}　{j.company}　{j.title}"))
    t.jobs()
    blocks += [Heading("技能"), Para(t.skills())]
    return blocks, t


def photo_left(p, rng):
    """A form with the photo box in its first column and the labels in two
    columns beside it (label|value|label|value), the jobs in a table with a
    column of reasons for leaving."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    blocks = [Title(rng.choice(["简　历", "个人简历", "求职简历"])), Table([
        ["一寸照片", "姓名", t.name(), "性别", t.sex()],
        ["^", "出生日期", t.birth(rng), "婚姻状况", rng.choice(["未婚", "已婚"])],
        ["^", "学历", t.education(rng), "毕业学校", t.text("school", p.highest.school)],
        ["^", "专业", t.text("major", p.highest.major), "工作年限", t.work_years()],
        ["^", "手机", t.phone(rng), "邮箱", t.email()],
        ["求职意向", t.intention(), "<", "期望薪资", "面议"],
    ], [3.0, 2.2, 4.2, 2.2, 4.4]), Heading("工作经历"),
        Table([["时间", "单位", "岗位", "离职原因"]] + [
            [zh_period(rng, j.start, j.end, how), j.company, j.title, "—" if j.end is None else rng.choice(LEAVING)]
            for j in newest(p.jobs)], [4.4, 5.0, 3.6, 3.0]),
        Heading("技能特长"), Para(t.skills())]
    t.jobs()
    return blocks, t


def timeline(p, rng):
    """Dates in a narrow left column, the company or school and what was
    done beside them, as borderless tables; the contacts unlabelled."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    dot = rng.choice([" · ", " | ", "　"])
    blocks = [Title(t.name()), Para(dot.join([t.phone(rng), t.email(), rng.choice(CITIES)])),
              Para(f"求职意向：{t.intention()}"), Heading("工作经历"),
              Table([[f"{month(j.start, how)}\n—\n{'至今' if j.end is None else month(j.end, how)}",
                      f"{j.company}\n{j.title}\n{rng.choice(WORK)}"] for j in newest(p.jobs)], [3.0, 14.0], grid=False),
              Heading("教育经历"),
              Table([[f"{month(s.start, how)}\n—\n{month(s.end, how)}", f"{s.school}\n{s.major}　{degree(rng, s.level)}"]
                     for s in newest(p.studies)], [3.0, 14.0], grid=False),
              Heading("专业技能"), Para(t.skills())]
    t.jobs()
    t.studies()
    return blocks, t


def pad(label):
    """A label padded to four characters' width with ideographic blanks."""
    return {2: label[0] + "　　" + label[1], 3: "　".join(label)}.get(len(label), label)


def padded_colons(p, rng):
    """Labels padded to one width with full-width colons, one or two pairs
    a line."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    pairs = [("姓名", t.name()), ("性别", t.sex()), ("出生年月", t.birth(rng, month_only=True)), ("民族", "汉"),
             ("籍贯", rng.choice(["湖北武汉", "浙江宁波", "河南郑州"])), ("学历", t.education(rng)),
             ("毕业院校", t.text("school", p.highest.school)), ("专业", t.text("major", p.highest.major)),
             ("联系电话", t.phone(rng)), ("电子邮箱", t.email()), ("求职意向", t.intention())]
    lines = []
    while pairs:
        take = 2 if len(pairs) > 1 and rng.random() < 0.5 else 1
        lines.append("　　".join(f"{pad(k)}：{v}" for k, v in pairs[:take]))
        pairs = pairs[take:]
    blocks = [Title("个 人 简 历"), Heading("基本情况")] + [Para(line) for line in lines] + [Heading("工作经历")]
    blocks += [Para(f"{zh_period(rng, j.start, j.end, how)}　{j.company}　{j.title}") for j in newest(p.jobs)]
    t.jobs()
    blocks += [Heading("自我评价"), Para(rng.choice(SELF))]
    return blocks, t


def referee_table(p, rng):
    """The candidate's labelled basics, jobs with the company first and
    the dates after, and a table of referees with their phones and
    e-mails at the end."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    bar = rng.choice([" | ", "，", "　"])
    blocks = [Title("个人简历"), Para(f"姓名：{t.name()}"), Para(f"性别：{t.sex()}　　出生日期：{t.birth(rng)}"),
              Para(f"手机：{t.phone(rng)}"), Para(f"邮箱：{t.email()}"), Para(f"求职意向：{t.intention()}"),
              Heading("工作经历")]
    blocks += [Para(bar.join([j.company, j.title, zh_period(rng, j.start, j.end, how)])) for j in newest(p.jobs)]
    t.jobs()
    blocks.append(Heading("教育背景"))
    blocks += [Para(bar.join([s.school, s.major, degree(rng, s.level), zh_period(rng, s.start, s.end, how)]))
               for s in newest(p.studies)]
    t.studies()
    rows = [["姓名", "单位", "职务", "联系电话", "电子邮箱"]]
    for j in newest(p.jobs)[:2]:
        name, phone = other_person(rng, p)
        rows.append([name, j.company, rng.choice(ROLES), phone_written(rng, phone),
                     rng.choice(["liu", "zhao", "sun"]) + str(rng.randrange(10, 99)) + "@163.com"])
    blocks += [Heading(rng.choice(["证明人", "推荐人", "References 证明人"])), Table(rows, [2.2, 4.4, 2.4, 3.6, 4.0])]
    return blocks, t


def bilingual_headings(p, rng):
    """Sections headed in English and Chinese (Education 教育背景), the
    labels in Chinese."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    english_first = rng.random() < 0.5

    def heading(en, zh):
        return Heading(f"{en} {zh}" if english_first else f"{zh} {en}")

    blocks = [Title(t.name()), Para(f"电话：{t.phone(rng)}　|　邮箱：{t.email()}　|　出生日期：{t.birth(rng)}"),
              heading("Objective", "求职意向"), Para(t.intention()), heading("Education", "教育背景")]
    blocks += [Para(f"{zh_period(rng, s.start, s.end, how)}　{s.school}　{s.major}　{degree(rng, s.level)}")
               for s in newest(p.studies)]
    t.studies()
    blocks.append(heading("Work Experience", "工作经历"))
    for j in newest(p.jobs):
        blocks += [Para(f"{zh_period(rng, j.start, j.end, how)}　{j.company}　{j.title}"), Para(rng.choice(WORK))]
    t.jobs()
    blocks += [heading("Skills", "专业技能"), Para(t.skills()), heading("Self-evaluation", "自我评价"),
               Para(rng.choice(SELF))]
    return blocks, t


def forwarded_mail(p, rng):
    """A mail body saved as .txt: a recruiter forwards the candidate's mail
    under her own signature; the candidate's resume and signature below."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    recruiter, own = other_person(rng, p)
    domain = rng.choice(["xinghe-tech.cn", "bluesea.com", "hengtong.net"])
    mail = staff_mail(rng, domain)
    lines = [f"{rng.choice(['王总', '李经理', '张总监'])}：", "", "附上一位候选人的简历，请查阅，合适的话我来约面试。", "",
             recruiter, "招聘专员 | 人力资源部", f"手机：{phone_written(rng, own)}", f"邮箱：{mail}", f"座机：{landline(rng)}",
             "", "---------- 转发的邮件 ----------", f"发件人：\"{p.name}\" <{t.email()}>",
             f"发送时间：{NOW}年{rng.randrange(1, 13)}月{rng.randrange(1, 29)}日 "
             f"{rng.randrange(8, 20)}:{rng.randrange(60):02d}",
             f"收件人：\"招聘\" <{mail}>", f"主题：简历投递-{p.intention}-{p.name}", "", "您好：", "",
             f"　　我想应聘贵公司的{p.intention}岗位，简历如下，谢谢！", "", "【基本信息】", f"姓名：{t.name()}",
             f"性别：{t.sex()}", f"出生年月：{t.birth(rng, month_only=True)}", f"联系方式：{t.phone(rng)}",
             f"最高学历：{t.education(rng)}", f"毕业院校：{t.text('school', p.highest.school)}",
             f"专业：{t.text('major', p.highest.major)}", f"求职意向：{t.intention()}", "", "【工作经历】"]
    lines += [f"{zh_period(rng, j.start, j.end, how)}　{j.company}　{j.title}" for j in newest(p.jobs)]
    t.jobs()
    lines += ["", "祝好！", p.name, phone_written(rng, p.phone), "", "发自我的手机"]
    return [Para(line) for line in lines], t


def profile_boxes(p, rng):
    """A networking site's profile saved as a document: a narrow box of
    contact and top skills, a wide one with the headline, experience and
    education."""
    t = Stated(p)
    how = rng.choice(("en", "long"))
    job = p.latest
    side = ["Contact", t.phone(rng), t.email(),
            f"www.profile.cn/in/{p.name.split()[0].lower()}{rng.randrange(100, 999)}",
            "", "Top Skills", t.skills(), "", "Languages", "English (Professional Working)"]
    body = [t.name(), f"{job.title} at {job.company}", f"{rng.choice(['Shanghai', 'Beijing', 'Hangzhou'])}, China", "",
            "Summary", rng.choice(EN_WORK), "", "Experience"]
    for j in newest(p.jobs):
        end = j.end or (NOW, 3)
        months = (end[0] - j.start[0]) * 12 + end[1] - j.start[1]
        body += [j.company, j.title,
                 f"{en_period(rng, j.start, j.end, how)} ({months // 12} years {months % 12} months)"]
    t.jobs()
    body += ["", "Education"]
    for s in newest(p.studies):
        body += [s.school, f"{degree(rng, s.level, 'en')}, {s.major} · ({s.start[0]} - {s.end[0]})"]
    t.studies()
    return [Boxes([side, body], [5.0, 11.5])], t


def markdown(p, rng):
    """A resume written in Markdown, pasted as it is."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    lines = [f"# {t.name()}", "", f"- 性别：{t.sex()}", f"- 电话：{t.phone(rng)}", f"- 邮箱：{t.email()}",
             f"- 求职意向：{t.intention()}", "", "## 工作经历", ""]
    for j in newest(p.jobs):
        lines += [f"### {j.company} · {j.title}", f"*{zh_period(rng, j.start, j.end, how)}*", "",
                  f"- {rng.choice(WORK)}", ""]
    t.jobs()
    lines += ["## 教育经历", ""]
    lines += [f"- **{zh_period(rng, s.start, s.end, how)}** | {s.school} | {s.major} | {degree(rng, s.level)}"
              for s in newest(p.studies)]
    t.studies()
    lines += ["", "## 技能", "", f"- {t.skills()}"]
    return [Para(line) for line in lines], t


def projects(p, rng):
    """Jobs newest first, then dated projects (newer than some jobs) with
    their own roles, then schools and dated certificates."""
    t = Stated(p)
    how = rng.choice(ZH_MONTHS)
    top = p.highest
    blocks = [Title("个人简历"), Para(f"姓名：{t.name()}　性别：{t.sex()}　年龄：{age(p)}岁"),
              Para(f"电话：{t.phone(rng)}　邮箱：{t.email()}"),
              Para(f"学历：{t.education(rng)}　毕业院校：{t.text('school', top.school)}　专业：{t.text('major', top.major)}"),
              Heading("工作经历")]
    blocks += [Para(f"{zh_period(rng, j.start, j.end, how)}　{j.company}　{j.title}") for j in newest(p.jobs)]
    t.jobs()
    blocks.append(Heading("项目经历"))
    first = p.jobs[0].start[0]
    for n, name in enumerate(rng.sample(PROJECTS, 2)):
        year = min(NOW - 1, first + 1 + n)
        role = rng.choice(["后端开发", "项目负责人", "测试"])
        blocks += [Para(f"{month((year, 3), how)} - {month((year, 12), how)}　{name}　担任：{role}"),
                   Para(f"项目描述：{rng.choice(WORK)}")]
    blocks += [Heading("教育经历")]
    blocks += [Para(f"{zh_period(rng, s.start, s.end, how)}　{s.school}　{s.major}") for s in newest(p.studies)]
    blocks += [Heading("证书"), Para(f"{month((top.end[0] - 1, 6), how)}　英语六级"),
               Para(f"{month((top.end[0], 3), how)}　计算机二级")]
    return blocks, t


FORMS = ("docx", "odt", "writer.pdf", "reportlab.pdf")
LAYOUTS = [
    (agency_report, FORMS, "zh"),
    (site_cards, ALL_KINDS, "zh"),
    (site_summary, ALL_KINDS, "zh"),
    (graduate_form, FORMS, "zh"),
    (exam_form, FORMS, "zh"),
    (sidebar_en, FORMS, "en"),
    (trad_tables, FORMS, "trad"),
    (cover_letter, ("docx", "writer.pdf", "reportlab.pdf", "txt"), "zh"),
    (photo_left, FORMS, "zh"),
    (timeline, FORMS, "zh"),
    (padded_colons, ALL_KINDS, "zh"),
    (referee_table, ALL_KINDS, "zh"),
    (bilingual_headings, ALL_KINDS, "zh"),
    (forwarded_mail, ("txt",), "zh"),
    (profile_boxes, FORMS, "en"),
    (markdown, ("txt", "docx"), "zh"),
    (projects, ALL_KINDS, "zh"),
]


def corpus(seed=1, copies=2):
    """Every resume: each layout in each of its kinds, copies people each
    (a layout sent in one kind alone, three times as many)."""
    out = []
    rng = random.Random(seed * 7919 + 17)  # not the people resume_corpus draws for the same seed
    for layout, kinds, style in LAYOUTS:
        for kind in kinds:
            for _ in range(copies if len(kinds) > 1 else 3 * copies):
                p = person(rng.randrange(1 << 30), style)
                blocks, truth = layout(p, random.Random(rng.randrange(1 << 30)))
                out.append(Resume(layout.__name__, blocks, dict(truth), kind))
    return out
