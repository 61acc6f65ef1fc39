/*
 * Lays out the build settings and keeps them in step with the form held by SettingsModel. Typing
 * goes into the model field by field, the Save button then calls saveBuild(), and the two switches
 * call the model directly. refresh() carries values the other way, from the form into the widgets.
 * The constructor doesn't call refresh(), so the widgets hold no form values until the owner does.
 */
#include "user/tabs/serviceconfig/SettingsBuild.h"
#include "kit/ShownText.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/SwapWidget.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The handlers keep the raw model pointer, so the model must live as long as this section can
// receive input.
SettingsBuild::SettingsBuild(SettingsModel* model, SettingsParts& parts, QWidget* parent)
    : SFSection(QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("Build & Deploy"),
                QStringLiteral("How your service is built and deployed."), Theme::ok(), parent),
      m(model)
{
    // The key "build" is used again for the status line at the end of the constructor; keep the
    // two equal so that button and line stay in one group.
    setTrailing(parts.button(QStringLiteral("build"), QStringLiteral("Save"), [model] { model->saveBuild(); }));
    // The picker gets a holder with its own layout, so refresh() can exchange it without touching
    // the field and row around it.
    auto* branchHolder = new QWidget;
    auto* bh = new QHBoxLayout(branchHolder);
    bh->setContentsMargins(0, 0, 0, 0);
    // An empty placeholder. m_branchShown starts empty too, so the first refresh() that finds any
    // branch replaces this with a filled picker.
    m_branch = new PGSelect({}, QVariant(), std::nullopt, branchHolder);
    bh->addWidget(m_branch, 1);
    // A command longer than a field holds is not edited here: the service's
    // settings as code set it whole.
    const QString asCode = QStringLiteral("set it as code");
    m_startCmd = new SFInput(QStringLiteral("node server.js"), true);
    m_startCmd->setTooLong(FieldText::TooLong::ReadOnly, asCode);
    // QLineEdit emits textEdited for the user's typing but not for setText(), so text set from
    // code does not come back as an edit.
    connect(m_startCmd, &QLineEdit::textEdited, this, [this] { m->setField(QStringLiteral("startCmd"), m_startCmd->value()); });
    addContent(SettingsParts::row({new SFField(QStringLiteral("Deployment Branch"), branchHolder),
                                   new SFField(QStringLiteral("Start Command"), m_startCmd)}));
    m_buildCmd = new SFInput(QStringLiteral("npm run build"), true);
    m_buildCmd->setTooLong(FieldText::TooLong::ReadOnly, asCode);
    connect(m_buildCmd, &QLineEdit::textEdited, this, [this] { m->setField(QStringLiteral("buildCmd"), m_buildCmd->value()); });
    m_dockerfile = new SFInput(QStringLiteral("Dockerfile"), true);
    m_dockerfile->setTooLong(FieldText::TooLong::Replace);
    connect(m_dockerfile, &QLineEdit::textEdited, this,
            [this] { m->setField(QStringLiteral("dockerfile"), m_dockerfile->value()); });
    // Kept as a member because refresh() shows or hides both fields together, depending on whether
    // the service is built from a repository.
    m_repoRow = SettingsParts::row({new SFField(QStringLiteral("Build Command"), m_buildCmd),
                                    new SFField(QStringLiteral("Dockerfile Path"), m_dockerfile)});
    addContent(m_repoRow);

    // Puts a switch beside a title and a smaller subtitle. The title is a separate label, so the
    // switch is given the same text as its accessible name; without it a screen reader would meet
    // an unnamed control.
    auto group = [](SFSwitch* sw, const QString& title, const QString& sub) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        ShownText::setAccessibleName(sw, title);
        h->addWidget(sw, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(Label::plain(title, PGFont::system(11.5), Theme::text(), nullptr));
        texts->addWidget(Label::plain(sub, PGFont::system(9.5), Theme::faint(), nullptr));
        h->addLayout(texts);
        return w;
    };
    // Both switches start off only as a placeholder; refresh() sets their real state from the
    // form.
    m_auto = new SFSwitch(false, [model](bool on) { model->toggleAuto(on); });
    m_pr = new SFSwitch(false, [model](bool on) { model->togglePr(on); });
    auto* switches = new QWidget;
    auto* sh = new QHBoxLayout(switches);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(20);
    sh->addWidget(group(m_auto, QStringLiteral("Auto Deploy"), QStringLiteral("on push")));
    sh->addWidget(group(m_pr, QStringLiteral("PR Previews"), QStringLiteral("per PR")));
    sh->addStretch(1);
    addContent(switches);
    addContent(parts.line(QStringLiteral("build")));
}

// Copies the form into the widgets. It can run repeatedly, and it replaces the branch picker only
// when the list of choices has changed.
void SettingsBuild::refresh()
{
    const SettingsForm& f = m->form();
    // The picker offers the current branch first.
    const QStringList choices = f.branchChoices();
    // The comparison includes order: {main, dev} and {dev, main} differ, so a mere reordering also
    // builds a new picker.
    if (choices != m_branchShown) {
        m_branchShown = choices;
        QList<PGSelect::Option> options;
        for (const QString& b : choices)
            options.append({b, b});
        auto* fresh = new PGSelect(options, f.branch, std::nullopt, m_branch->parentWidget());
        fresh->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fresh->setFixedHeight(28);
        // The name and the picked handler belong to the widget itself, so each new picker needs
        // them again.
        ShownText::setAccessibleName(fresh, QStringLiteral("Deployment Branch"));
        connect(fresh, &PGSelect::picked, this, [this](const QVariant& v) { m->setBranch(v.toString()); });
        // The swap needs the old pointer, so m_branch is reassigned only afterwards. Leaving it
        // unchanged would make the next refresh() work on the replaced picker.
        swapWidget(m_branch->parentWidget()->layout(), m_branch, fresh);
        m_branch = fresh;
    } else {
        m_branch->setValue(f.branch);
    }
    m_startCmd->setValue(f.startCmd);
    m_repoRow->setVisible(m->isRepo());
    m_buildCmd->setValue(f.buildCmd);
    m_dockerfile->setValue(f.dockerfile);
    m_auto->setOn(f.autoDeploy);
    m_pr->setOn(f.prPreview);
}
