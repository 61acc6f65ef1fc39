// The read-only parts of the Settings tab (chips, recent changes, tips) and
// the one pass that brings every control up to date with the state.
#include "user/tabs/serviceconfig/SettingsTab.h"

#include "core/Fmt.h"
#include "kit/controls/Label.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/ColorDot.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Card.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/frames/SwapWidget.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/serviceconfig/SFCollaborators.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace {

class ChipFrame : public RoundedFrame {
public:
    explicit ChipFrame(QWidget* parent = nullptr) : RoundedFrame(7, Theme::surface(), Theme::border(), parent) {}
};

// What a recent change says: its action, else the method and the path's last part.
QString describe(const SFAuditRow& row)
{
    if (row.action)
        return *row.action;
    const QString path = row.path.value_or(QString());
    // Splitting an empty path still yields one empty part, so last() has an element to return and
    // the text is the method followed by a space. A path ending in a slash gives the same result,
    // because its last part is empty too.
    return row.method.value_or(QString()) + QLatin1Char(' ') + path.split(QLatin1Char('/')).last();
}

} // namespace

// Builds only the fixed parts of the chips: icon, caption and an empty value with its dot. The
// value and dot widgets go into m_chips, which refreshChips() fills by position, so a chip added
// or moved here needs the same change in its table and its count of five. Run it once per tab,
// since each run appends to m_chips.
QWidget* SettingsTab::buildChips()
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const QList<std::pair<QString, QString>> chips{
        {QStringLiteral("paperplane"), QStringLiteral("Auto Deploy")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("PR Previews")},
        {QStringLiteral("globe"), QStringLiteral("Region")},
        {QStringLiteral("heart.text.square"), QStringLiteral("Health Check")},
        {QStringLiteral("shippingbox"), QStringLiteral("Registry")},
    };
    for (int i = 0; i < chips.size(); ++i) {
        auto* frame = new ChipFrame;
        frame->setObjectName(QStringLiteral("chip-") + chips.at(i).second);
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(8, 8, 8, 8);
        h->setSpacing(8);
        auto* icon = new QLabel;
        icon->setPixmap(Icons::pixmap(chips.at(i).first, Theme::muted(), 12, 2.0));
        icon->setFixedWidth(16);
        icon->setAlignment(Qt::AlignCenter);
        h->addWidget(icon);
        auto* col = new QVBoxLayout;
        col->setSpacing(1);
        col->addWidget(Label::plain(chips.at(i).second, PGFont::system(10), Theme::faint(), nullptr));
        auto* valueRow = new QHBoxLayout;
        valueRow->setSpacing(4);
        auto* value = new ElideLabel(Qt::ElideMiddle);
        value->setBaseFont(PGFont::system(11.5, QFont::Medium));
        Theme::setTextColor(value, Theme::text());
        // An explicit minimum overrides the label's own size hint, so a long path or URL can't
        // force its grid column wide. The text is elided in the middle, which keeps both ends
        // readable.
        value->setMinimumWidth(10);
        valueRow->addWidget(value, 1);
        auto* dot = new ColorDot(5, QColor());
        valueRow->addWidget(dot, 0, Qt::AlignVCenter);
        col->addLayout(valueRow);
        h->addLayout(col, 1);
        // Fills three columns row by row: index 2 lands in row 0, column 2, and index 3 starts row
        // 1 at column 0.
        grid->addWidget(frame, i / 3, i % 3);
        m_chips.append({value, dot});
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    return w;
}

void SettingsTab::refreshChips()
{
    // Does nothing unless exactly five chips have been built, because the loop below indexes
    // m_chips and the table in parallel.
    if (m_chips.size() != 5)
        return;
    const auto enabled = [](bool on) { return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); };
    struct Shown {
        QString value;
        // Three states: no value hides the dot, as for the region, true shows it in the ok colour,
        // and false shows it faint.
        std::optional<bool> dot;
    };
    // The rows must stay in the order in which buildChips() created the chips, as position is the
    // only link between them.
    const Shown shown[5] = {
        {enabled(f.autoDeploy), f.autoDeploy},
        {enabled(f.prPreview), f.prPreview},
        {f.regionText(ctx.node), std::nullopt},
        {f.hcPath.isEmpty() ? QStringLiteral("none") : f.hcPath, !f.hcPath.isEmpty()},
        {f.regUrl.isEmpty() ? QStringLiteral("none") : f.regUrl, !f.regUrl.isEmpty()},
    };
    for (int i = 0; i < 5; ++i) {
        // These casts hold because buildChips() stores an ElideLabel as the value and a ColorDot
        // as the dot.
        static_cast<ElideLabel*>(m_chips.at(i).value)->setFullText(shown[i].value);
        auto* dot = static_cast<ColorDot*>(m_chips.at(i).dot);
        dot->setVisible(shown[i].dot.has_value());
        dot->setColor(shown[i].dot.value_or(false) ? Theme::ok() : Theme::faint());
    }
}

// Creates the card with its heading alone. It must run before refreshRecent(), which adds the rows
// to m_recent.
QWidget* SettingsTab::buildRecent()
{
    m_recent = new Card(std::nullopt, 14);
    m_recent->addContent(new SFHead(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("Recent Changes"),
                                    std::nullopt, Theme::muted()));
    return m_recent;
}

// Rebuilds the rows only when the audit data differs from what was last shown, so the frequent
// calls from refresh() don't recreate widgets for nothing.
void SettingsTab::refreshRecent()
{
    // The key joins the id, text and time of every audit row, including those past the five
    // displayed, so a change in a later row also triggers a rebuild.
    QString key;
    for (const SFAuditRow& r : f.audit)
        key += r.id + QLatin1Char('|') + describe(r) + QLatin1Char('|') + r.createdAt.value_or(QString()) + QLatin1Char('\n');
    key += QString::number(f.audit.isEmpty());
    // The check on m_recentRows makes the first call build the rows whatever the key is.
    if (key == m_recentKey && m_recentRows)
        return;
    m_recentKey = key;
    if (m_recentRows) {
        // deleteLater() waits for the event loop, so the old rows are hidden first to keep them
        // from showing beside the new ones.
        m_recentRows->hide();
        m_recentRows->deleteLater();
    }
    m_recentRows = new QWidget;
    m_recentRows->setObjectName(QStringLiteral("recentRows"));
    auto* v = new QVBoxLayout(m_recentRows);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    if (f.audit.isEmpty())
        v->addWidget(Label::plain(QStringLiteral("No recent changes."), PGFont::system(11), Theme::faint(), nullptr));
    // Takes the first five entries in the order f.audit holds them; no sorting happens here.
    for (int i = 0; i < f.audit.size() && i < 5; ++i) {
        const SFAuditRow& r = f.audit.at(i);
        auto* h = new QHBoxLayout;
        auto* what = new ElideLabel(Qt::ElideRight);
        what->setBaseFont(PGFont::system(11));
        Theme::setTextColor(what, Theme::text());
        what->setFullText(describe(r));
        h->addWidget(what, 1);
        // A time that is missing or yields no date is shown as a dash.
        const auto when = Fmt::date(r.createdAt);
        h->addWidget(Label::plain(when ? Fmt::ago(*when) : Fmt::dash(), PGFont::system(11), Theme::faint(), nullptr));
        v->addLayout(h);
    }
    m_recent->addContent(m_recentRows);
}

QWidget* SettingsTab::buildTips()
{
    auto* card = new Card(std::nullopt, 14);
    card->addContent(new SFHead(QStringLiteral("lightbulb"), QStringLiteral("Tips & Best Practices"), std::nullopt,
                                Theme::warn()));
    for (const QString& tip : {QStringLiteral("Use health checks for high availability."),
                               QStringLiteral("Enable private networking for internal services."),
                               QStringLiteral("Keep your base images up to date.")}) {
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        // Aligned to the top so that the tick stays beside the first line when the tip wraps.
        h->addWidget(Label::plain(QStringLiteral("✓"), PGFont::system(11), Theme::ok(), nullptr), 0, Qt::AlignTop);
        QLabel* t = Label::plain(tip, PGFont::system(11), Theme::muted(), nullptr);
        t->setWordWrap(true);
        h->addWidget(t, 1);
        card->body()->addLayout(h);
    }
    return card;
}

// Pushes the state in f out to the widgets. Handlers change f and then call this instead of
// touching controls themselves, as the branch picker does. The controls must already be built,
// since their pointers are used without checks.
void SettingsTab::refresh()
{
    m_spinner->setVisible(!f.loaded);
    m_content->setVisible(f.loaded);
    m_problem->setVisible(f.problem.has_value());
    m_problem->setText(f.problem.value_or(QString()));

    // Save buttons: the running section's shows its spinner; all wait while any runs.
    for (auto it = m_saveButtons.begin(); it != m_saveButtons.end(); ++it) {
        // f.saving holds the key of the one running operation, or nothing. Its key matches at most
        // one button, while any value at all disables every button.
        it.value()->setBusy(f.saving == it.key());
        it.value()->setEnabled(!f.saving);
    }
    // Message lines and f.msgs share the same section keys. A section without a message has its
    // line cleared, so old results don't linger; the first argument of setStatus() carries a
    // failure and the second a success.
    for (auto it = m_msgLines.begin(); it != m_msgLines.end(); ++it) {
        const auto m = f.msgs.constFind(it.key());
        if (m == f.msgs.constEnd())
            it.value()->clear();
        else if (m->ok)
            it.value()->setStatus(std::nullopt, m->text);
        else
            it.value()->setStatus(m->text, std::nullopt);
    }

    // General.
    m_name->setValue(f.name);
    // Until the service record is there, the slug comes from the tree node.
    m_slug->setText(f.svc ? f.svc->slug : ctx.node.slug());
    m_desc->setValue(f.desc);

    // Build: the picker offers the current branch first.
    const QStringList choices = f.branchChoices();
    // The options are passed in when a picker is constructed, so changed choices mean a new picker
    // put in the old one's place. With unchanged choices only the selected value is updated.
    if (choices != m_branchShown) {
        m_branchShown = choices;
        QList<PGSelect::Option> options;
        for (const QString& b : choices)
            options.append({b, b});
        auto* fresh = new PGSelect(options, f.branch, std::nullopt, m_branch->parentWidget());
        fresh->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fresh->setFixedHeight(28);
        fresh->setAccessibleName(QStringLiteral("Deployment Branch"));
        // The new picker needs its own connection, as the old one's goes with it. The refresh()
        // here runs while the picker is still emitting, and may itself swap the picker if
        // branchChoices() now gives a different list.
        connect(fresh, &PGSelect::picked, this, [this](const QVariant& v) {
            f.branch = v.toString();
            refresh();
        });
        // m_branch must still point at the old picker here, because it supplies both the layout
        // and the widget to replace.
        swapWidget(m_branch->parentWidget()->layout(), m_branch, fresh);
        m_branch = fresh;
    } else {
        m_branch->setValue(f.branch);
    }
    m_startCmd->setValue(f.startCmd);
    m_repoRow->setVisible(isRepo());
    m_buildCmd->setValue(f.buildCmd);
    m_dockerfile->setValue(f.dockerfile);
    m_auto->setOn(f.autoDeploy);
    m_pr->setOn(f.prPreview);

    // Health.
    m_hcPath->setValue(f.hcPath);
    // A number field with focus is left alone, so a refresh triggered elsewhere doesn't overwrite
    // what the user is typing.
    if (!m_hcInt->hasFocus())
        m_hcInt->setValue(f.hcInt);
    if (!m_hcTo->hasFocus())
        m_hcTo->setValue(f.hcTo);
    if (!m_hcRetry->hasFocus())
        m_hcRetry->setValue(f.hcRetry);

    // Resources.
    {
        // Moving the sliders from code would otherwise emit their change signals and run the
        // handlers as if the user had dragged them. The braces end the blocking right after the
        // two updates.
        const QSignalBlocker b1(m_cpu);
        const QSignalBlocker b2(m_mem);
        m_cpu->setValue(f.cpuIdx);
        m_mem->setValue(f.memIdx);
    }
    // The state stores positions in the step lists, not amounts, so both indexes must lie within
    // their lists; at() requires it.
    m_cpuLabel->setText(SFSteps::cpuLabel(SFSteps::cpu().at(f.cpuIdx)));
    m_memLabel->setText(SFSteps::memLabel(SFSteps::mem().at(f.memIdx)));
    const QString full = QStringLiteral("$") + Fmt::fixed(f.fullMo(), 2);
    if (f.liveMo) {
        // Amounts under one cent get a third decimal: 0.004 shows as $0.004, where two decimals
        // would show $0.00.
        const int decimals = *f.liveMo < 0.01 ? 3 : 2;
        m_costMain->setText(QStringLiteral("$") + Fmt::fixed(*f.liveMo, decimals) + QStringLiteral("/mo"));
        Theme::setTextColor(m_costMain, Theme::ok());
    } else {
        m_costMain->setText(QStringLiteral("up to ") + full + QStringLiteral("/mo"));
        Theme::setTextColor(m_costMain, Theme::text());
    }
    m_costFull->setText(QStringLiteral("up to ") + full + QStringLiteral(" at full"));

    // Registry: the token is never read back; the placeholder tells whether one is stored.
    m_regUrl->setValue(f.regUrl);
    m_regUser->setValue(f.regUser);
    m_regTok->setText(f.regTok);
    m_regTok->setPlaceholder(f.hasStoredRegistry() ? QStringLiteral("•••••••• (set)") : QStringLiteral("ghp_…"));

    // Workspace move.
    m_moveOpen->setVisible(!f.mvOpen);
    m_movePanel->setVisible(f.mvOpen);
    // Works like the branch picker: rebuilt only when the workspace list changes. The leading
    // entry has an empty value, which stands for no choice and keeps the move button disabled
    // below.
    if (f.mvOptions != m_moveShown) {
        m_moveShown = f.mvOptions;
        QList<PGSelect::Option> options{{QString(), QStringLiteral("Choose a workspace…")}};
        for (const auto& [slug, name] : f.mvOptions)
            options.append({slug, name});
        auto* fresh = new PGSelect(options, f.mvTarget, std::nullopt, m_movePanel);
        fresh->setAccessibleName(QStringLiteral("Target workspace"));
        connect(fresh, &PGSelect::picked, this, [this](const QVariant& v) { setMoveTarget(v.toString()); });
        swapWidget(m_movePanel->layout(), m_moveTarget, fresh);
        m_moveTarget = fresh;
    } else {
        m_moveTarget->setValue(f.mvTarget);
    }
    m_moveGo->setBusy(f.mvBusy);
    m_moveGo->setEnabled(!f.mvTarget.isEmpty() && !f.mvBusy);
    m_moveError->setError(f.mvError);

    // Danger zone.
    m_restart->setBusy(f.saving == QStringLiteral("danger"));
    m_restart->setEnabled(!f.saving);
    m_delete->setBusy(f.saving == QStringLiteral("delete"));
    m_delete->setDisabled(f.saving.has_value());

    // The collaborators card, once a record with a repository has loaded.
    const QString repo = f.svc && f.svc->repoUrl ? *f.svc->repoUrl : QString();
    // The card is tied to its repository: an unchanged one keeps the existing card, a different
    // one replaces it, and an empty one removes it.
    if (repo != m_collabRepo) {
        m_collabRepo = repo;
        if (m_collab) {
            m_collab->hide();
            m_collab->deleteLater();
            // Cleared at once, as no new card follows when the repository is empty and the pointer
            // would outlive the deleted widget.
            m_collab = nullptr;
        }
        if (!repo.isEmpty()) {
            m_collab = new SFCollaborators(api(), repo, m_content);
            m_collabSlot->addWidget(m_collab);
        }
    }

    refreshChips();
    refreshMigration();
    refreshRecent();
}
