#include "user/workspaces/SBCreateSheet.h"

#include "core/paths/WorkspacePaths.h"
#include "core/API.h"
#include "core/Nav.h"
#include "kit/PGFont.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBNote.h"
#include "core/records/workspaces/SBProjectReply.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "core/Timers.h"
#include "kit/frames/Divider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SBCreateSheet::SBCreateSheet(Session* session, Nav* nav, std::function<void()> onCreated, QWidget* parent)
    : QDialog(parent), m_session(session), m_nav(nav), m_onCreated(std::move(onCreated))
{
    setWindowTitle(QStringLiteral("Create Workspace"));
    setFixedWidth(420);
    Theme::setBackground(this, Theme::surface());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 20, 14);
    auto* title = new QLabel(header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(PGFont::system(16, QFont::DemiBold));
    Theme::setTextColor(title, Theme::text());
    title->setText(QStringLiteral("Create Workspace"));
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    m_close = new SBIconButton(QStringLiteral("xmark"), QStringLiteral("Close"), Theme::faint(), 28, header);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(new Divider(Divider::faintLine(), this));

    auto* form = new QWidget(this);
    form->setFixedWidth(420);
    m_form = new QVBoxLayout(form);
    m_form->setContentsMargins(20, 20, 20, 20);
    m_form->setSpacing(8);
    auto* label = new QLabel(form);
    label->setTextFormat(Qt::PlainText);
    QFont lf = PGFont::system(11, QFont::Medium);
    lf.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(lf);
    Theme::setTextColor(label, Theme::faint());
    label->setText(QStringLiteral("WORKSPACE NAME"));
    m_form->addWidget(label);
    m_field = new SBField(QStringLiteral("My Awesome Workspace"), std::nullopt, false, Theme::alpha(Theme::white(), 0.2), form);
    m_form->addWidget(m_field);
    column->addWidget(form);
    column->addWidget(new Divider(Divider::faintLine(), this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 14, 20, 14);
    footerRow->setSpacing(10);
    footerRow->addStretch(1);
    m_cancel = new SBTextButton(QStringLiteral("Cancel"), footer);
    m_create = new SBSolidButton(QStringLiteral("Create Workspace"), std::nullopt, Theme::white(), Theme::black(), footer);
    m_create->setBusyTitle(QStringLiteral("Creating..."));
    footerRow->addWidget(m_cancel);
    footerRow->addWidget(m_create);
    column->addWidget(footer);

    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_create, &QAbstractButton::clicked, this, [this] { create(); });
    connect(m_field, &SBField::submitted, this, [this] {
        if (!trimmedName().isEmpty())
            create();
    });
    connect(m_field, &SBField::textChanged, this, [this] { refresh(); });
    refresh();
}

void SBCreateSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_focusScheduled) {
        m_focusScheduled = true;
        Timers::current()->after(focusDelayMs, m_field, [f = m_field] { f->focusField(); });
    }
}

QString SBCreateSheet::trimmedName() const { return m_field->text().trimmed(); }

void SBCreateSheet::refresh()
{
    m_create->setBusy(m_creating);
    m_create->setDisabled(trimmedName().isEmpty());
}

void SBCreateSheet::setError(const std::optional<QString>& error)
{
    m_error = error;
    SBNote::showError(m_note, error, m_field->parentWidget(), m_form);
}

void SBCreateSheet::create()
{
    const QString name = trimmedName();
    if (name.isEmpty() || m_creating || !m_session)
        return;
    m_creating = true;
    setError(std::nullopt);
    refresh();

    const ApiPath path = WorkspacePaths::list();
    Call* call = m_session->api().send(path, QStringLiteral("POST"), QJsonObject{{QStringLiteral("name"), name}},
                                       m_session);
    call->then(m_session, [sheet = QPointer<SBCreateSheet>(this), nav = m_nav, onCreated = m_onCreated,
                           path](const HttpResult& r) {
        const Result<SBProjectReply> out = API::decode<SBProjectReply>(path, r);
        if (!out.ok()) {
            if (sheet) {
                sheet->m_creating = false;
                sheet->setError(out.error().text());
                sheet->refresh();
            }
            return;
        }
        if (nav) {
            nav->setWorkspace(out.value().createdWorkspace());
            nav->setUserPane(UserPane::canvas);
        }
        if (onCreated)
            onCreated();
        if (sheet) {
            sheet->accept();
            sheet->m_creating = false;
            sheet->refresh();
        }
    });
}
