/*
 * Turns the loaded record into sorted name and value pairs and shows them in one of two views. The
 * constructor lays out the lasting parts (header, mode picker, status line) and a placeholder; the
 * loader's signals, setRaw() and toggleRawReveal() all end in rebuild(), which makes the content
 * anew from the current flags and swaps it in. The rules for order, secrecy and masking are static
 * functions on plain data, which both views share.
 */
#include "user/tabs/database/DbVariablesTab.h"

#include "core/Session.h"
#include "core/database/DBFmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/LogBox.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "kit/frames/SwapWidget.h"
#include "user/tabs/database/DBBox.h"
#include "user/tabs/database/DBCopyButton.h"
#include "user/tabs/database/DBEnvRow.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/database/DBSegmented.h"
#include "user/tabs/database/DBSpinner.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Code point order of two texts, read as UTF-16 where they differ: a
// surrogate (a code point past U+FFFF) sorts after U+E000..U+FFFF.
bool codePointLess(QStringView a, QStringView b)
{
    // Where one text ends first, the shorter is less: "ab" comes before "abc". Equal texts give
    // false both ways, which the sort requires.
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (mismatch.first == a.end() || mismatch.second == b.end())
        return mismatch.first == a.end() && mismatch.second != b.end();
    // Swaps the two upper ranges: U+E000..U+FFFF moves down by 0x800 and the surrogates move up by
    // 0x2000. U+FF01 becomes 0xF701 and the surrogate 0xD83D becomes 0xF83D, so a character past
    // U+FFFF sorts last, as its code point asks.
    auto order = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0xE000 ? char16_t(u - 0x800) : u >= 0xD800 ? char16_t(u + 0x2000) : u;
    };
    return order(*mismatch.first) < order(*mismatch.second);
}

} // namespace

DbVariablesTab::DbVariablesTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_detail(new Loader<DBDetail>(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    auto* head = new QHBoxLayout;
    head->addWidget(new DBHeader(QStringLiteral("Environment Variables"), Theme::faint()));
    head->addStretch(1);
    m_mode = new DBSegmented({{false, QStringLiteral("Simple")}, {true, QStringLiteral("Raw")}}, false,
                             [this](const QVariant& v) { setRaw(v.toBool()); });
    head->addWidget(m_mode);
    m_scroll->addLayout(head);
    m_status = new StatusLine;
    m_scroll->addWidget(m_status);
    m_content = new QWidget;
    m_scroll->addWidget(m_content);

    connect(m_detail, &LoaderBase::dataChanged, this, &DbVariablesTab::rebuild);
    connect(m_detail, &LoaderBase::errorChanged, this, &DbVariablesTab::rebuild);
    // Uses the status line and replaces m_content, so both must exist by now.
    rebuild();
    if (session)
        m_detail->load(session->api(), ctx.ref.path());
}

bool DbVariablesTab::isSecret(const QString& name)
{
    // One pass over the name, lowered a character at a time: a name of
    // megabytes is neither copied nor read once per word.
    static const QLatin1StringView words[] = {QLatin1StringView("pass"), QLatin1StringView("secret"),
                                              QLatin1StringView("token"), QLatin1StringView("key"),
                                              QLatin1StringView("url"),  QLatin1StringView("uri"),
                                              QLatin1StringView("dsn")};
    // ASCII letters are lowered by arithmetic ('K' 0x4B + 32 is 'k' 0x6B); the rest goes through
    // Qt's tables, where a few characters also land on ASCII, such as the Kelvin sign on "k".
    const auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
        return c.toLower().unicode();
    };
    const QChar* text = name.constData();
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t first = lower(text[i]);
        for (const QLatin1StringView& w : words) {
            // The length test keeps text[i + k] inside the name. In "DB_KEY" the word "key" starts
            // at 3 and 3 + 3 is not past 6, so it is compared; in "DB_KE" it would run past 5 and
            // is skipped.
            if (first != char16_t(w.at(0).unicode()) || i + w.size() > n)
                continue;
            qsizetype k = 1;
            while (k < w.size() && lower(text[i + k]) == char16_t(w.at(k).unicode()))
                ++k;
            // No word boundary is asked for: "MONKEY" is secret because it ends in "key".
            if (k == w.size())
                return true;
        }
    }
    return false;
}

QList<DbVariablesTab::Pair> DbVariablesTab::vars(const std::optional<DBDetail>& detail)
{
    QList<Pair> out;
    if (!detail || !detail->database.environmentVariables)
        return out;
    // By the names' code points in their composed form (each name composed
    // once: names can be megabytes).
    const QMap<QString, DBLoose>& env = *detail->database.environmentVariables;
    // The composed name serves only as the sort key; the pair keeps the name as it was stored. An
    // "e" followed by a combining acute sorts as the single letter "é" but is still shown and
    // copied in its own form.
    QList<std::pair<QString, Pair>> keyed;
    keyed.reserve(env.size());
    for (auto it = env.begin(); it != env.end(); ++it)
        keyed.append({it.key().normalized(QString::NormalizationForm_C), Pair{it.key(), it.value().text}});
    // Two different names can compose to the same key; the stable sort leaves those in the map's
    // order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return codePointLess(a.first, b.first); });
    out.reserve(keyed.size());
    for (auto& k : keyed)
        out.append(std::move(k.second));
    return out;
}

QString DbVariablesTab::rawText(const QList<Pair>& vars, bool reveal)
{
    // Written once into a text of its final size (values may be megabytes).
    const QString hidden = DBFmt::bullets(8);
    // Each name is judged once and the answer kept, so the size counted here and the text written
    // below cannot disagree.
    QList<bool> shown;
    qsizetype size = 0;
    for (const Pair& p : vars) {
        shown.append(reveal || !isSecret(p.first));
        // The 2 stands for "=" and the line break. The first line has no break before it, so the
        // sum is one too many: A=1 and B=22 count 9 for a text of 8 characters.
        size += p.first.size() + 2 + (shown.last() ? p.second.size() : hidden.size());
    }
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < vars.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += vars.at(i).first;
        out += QLatin1Char('=');
        out += shown.at(i) ? vars.at(i).second : hidden;
    }
    return out;
}

QString DbVariablesTab::copyAllText(const QList<Pair>& vars) { return rawText(vars, true); }

bool DbVariablesTab::rawHidden(const QList<Pair>& vars, bool reveal)
{
    // Goes by names alone: a secret name with an empty value counts as hidden too, and rawText()
    // gives it bullets as well.
    if (reveal)
        return false;
    return std::any_of(vars.begin(), vars.end(), [](const Pair& p) { return isSecret(p.first); });
}

void DbVariablesTab::setRaw(bool raw)
{
    m_raw = raw;
    // Keeps the picker in step when the mode is set from code. m_revealRaw is left as it is, so a
    // revealed Raw view is still revealed after a visit to Simple.
    m_mode->setValue(raw);
    rebuild(); // the Simple rows start hidden again
}

void DbVariablesTab::toggleRawReveal()
{
    m_revealRaw = !m_revealRaw;
    rebuild();
}

void DbVariablesTab::rebuild()
{
    m_status->setStatus(m_detail->hasError() ? std::optional<QString>(m_detail->error) : std::nullopt, std::nullopt);
    // These point into the view about to be replaced. Clearing them first means that only the
    // builder that runs sets its own: rows() is empty in Raw, the Raw pointers are null in Simple,
    // and the spinner has neither.
    m_rows.clear();
    m_rawBox = nullptr;
    m_rawReveal = nullptr;
    m_copyAll = nullptr;

    QWidget* view = nullptr;
    // After a failed load without data the builders still run, on an empty list, with the error in
    // the status line above them.
    if (!m_detail->data && !m_detail->hasError())
        view = new DBSpinner;
    else if (!m_raw)
        view = buildSimple();
    else
        view = buildRaw();

    swapWidget(m_scroll->column(), m_content, view);
    m_content = view;
}

QWidget* DbVariablesTab::buildSimple()
{
    auto* box = new DBBox;
    const QList<Pair> list = vars(m_detail->data);
    if (list.isEmpty())
        box->addWidget(new Empty(QStringLiteral("No environment variables"), box));
    // A rule goes before every row but the first, so none trails after the last.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            box->addWidget(new DBRule(false, box));
        auto* row = new DBEnvRow(list.at(i).first, list.at(i).second, isSecret(list.at(i).first), box);
        box->addWidget(row);
        m_rows.append(row);
    }
    return box;
}

QWidget* DbVariablesTab::buildRaw()
{
    const QList<Pair> list = vars(m_detail->data);
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The whole list, every line whole, in a box that scrolls both ways:
    // 200 to 420 px high, as high as its lines between. An empty list shows
    // a blank line (a single space); a list with hidden values cannot be
    // selected.
    LogBox::Look look = LogBox::Look::field(DBInput::fill(), Theme::text());
    look.empty = QStringLiteral(" ");
    // The whole text, for Copy all and, where nothing is hidden, the box;
    // where the box hides values, Copy all makes it when pressed.
    const bool hidden = rawHidden(list, m_revealRaw);
    const QString whole = hidden ? QString() : rawText(list, true);
    m_rawBox = new LogBox(look, hidden ? rawText(list, false) : whole, view);
    m_rawBox->setMinimumHeight(200);
    m_rawBox->setMaximumHeight(420);
    ShownText::setAccessibleName(m_rawBox->view(), QStringLiteral("Variables"));
    m_rawBox->setSelectable(!hidden);
    column->addWidget(m_rawBox);

    auto* foot = new QHBoxLayout;
    foot->addWidget(Label::plain(QStringLiteral("Read-only."), PGFont::system(11), Theme::faint(), view));
    foot->addStretch(1);
    // Pressing it rebuilds the view and replaces this button as well, so its text and icon are
    // chosen once here and not updated later.
    m_rawReveal = new GhostButton(m_revealRaw ? QStringLiteral("Hide") : QStringLiteral("Reveal"), view);
    m_rawReveal->setIcon(Icons::get(m_revealRaw ? QStringLiteral("eye.slash") : QStringLiteral("eye"), Theme::text()));
    connect(m_rawReveal, &QAbstractButton::clicked, this, &DbVariablesTab::toggleRawReveal);
    foot->addWidget(m_rawReveal);
    auto* copy = new DBCopyButton(whole, QStringLiteral("Copy all"), view);
    // `whole` is empty in this case, so the button needs a source. The lambda holds its own QList,
    // which shares its data until changed, and so can still make the text after this function has
    // returned.
    if (hidden)
        copy->setSource([list] { return rawText(list, true); });
    m_copyAll = copy;
    foot->addWidget(copy);
    column->addLayout(foot);
    return view;
}
