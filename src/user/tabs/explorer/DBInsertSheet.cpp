#include "user/tabs/explorer/DBInsertSheet.h"

#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/Divider.h"
#include "kit/controls/BareToolButton.h"
#include "kit/controls/PGField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The database tabs' single-line input: mono 12 px on #0D0D0D, 28 px high,
// radius 6, a hairline border.
void styleInput(QLineEdit* e)
{
    e->setFont(PGFont::mono(12));
    e->setFixedHeight(28);
    PGField::frame(e, QColor(0x0D, 0x0D, 0x0D), Theme::border(), 6, 8);
    Theme::setRole(e, QPalette::PlaceholderText, Theme::faint());
}

} // namespace

QString DBInsertSheet::placeholder(const DBColumn& c)
{
    if (c.defaultValue && !c.defaultValue->text.isEmpty())
        return QStringLiteral("default: ") + c.defaultValue->text;
    if (c.nullable.value_or(false))
        return QStringLiteral("NULL");
    return {};
}

DBInsertSheet::DBInsertSheet(DBStudioModel* model, Session* session, QWidget* parent)
    : QDialog(parent), m_model(model), m_session(session)
{
    m_title = QStringLiteral("Insert row · ") + model->insertTable();
    setWindowTitle(m_title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(480, 520);
    setAutoFillBackground(true);
    Theme::setBackground(this, Theme::surface());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(14, 14, 14, 14);
    head->addWidget(Label::plain(m_title, PGFont::system(13, QFont::DemiBold), Theme::text(), this));
    head->addStretch(1);
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIcon(Icons::get(QStringLiteral("xmark"), Theme::muted()));
    close->setToolTip(plainTip(QStringLiteral("Close")));
    close->setAccessibleName(QStringLiteral("Close"));
    BareToolButton::apply(close);
    connect(close, &QToolButton::clicked, this, &DBInsertSheet::reject);
    head->addWidget(close);
    col->addLayout(head);
    col->addWidget(new Divider(Theme::border(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget(scroll);
    Theme::setBackground(body, Theme::surface());
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(14, 14, 14, 14);
    list->setSpacing(10);
    for (const DBColumn& c : model->insertColumns()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(4);
        auto* label = new QHBoxLayout;
        label->setSpacing(4);
        if (c.primaryKey()) {
            auto* key = new QLabel(body);
            key->setPixmap(Icons::pixmap(QStringLiteral("key.fill"), Theme::warn(), 9, devicePixelRatioF()));
            key->setToolTip(plainTip(QStringLiteral("Primary key")));
            label->addWidget(key);
        }
        label->addWidget(Label::plain(c.name, PGFont::system(11), Theme::muted(), body));
        QString note = c.type.value_or(QString());
        if (c.nullable == false)
            note += QStringLiteral(" · required");
        if (!note.isEmpty())
            label->addWidget(Label::plain(note, PGFont::system(10), Theme::faint(), body));
        label->addStretch(1);
        block->addLayout(label);
        auto* edit = new QLineEdit(body);
        styleInput(edit);
        edit->setPlaceholderText(placeholder(c));
        edit->setAccessibleName(c.name);
        edit->setText(model->newRow().value(c.name));
        const QString name = c.name;
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& t) { m_model->setNewValue(name, t); });
        m_fields.insert(c.name, edit);
        block->addWidget(edit);
        list->addLayout(block);
    }
    list->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    col->addWidget(new Divider(Theme::border(), this));

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(14, 14, 14, 14);
    foot->setSpacing(8);
    foot->addStretch(1);
    m_cancel = new GhostButton(QStringLiteral("Cancel"), this);
    m_insert = new PrimaryButton(QStringLiteral("Insert"), this);
    foot->addWidget(m_cancel);
    foot->addWidget(m_insert);
    col->addLayout(foot);

    connect(m_cancel, &QAbstractButton::clicked, this, &DBInsertSheet::reject);
    connect(m_insert, &QAbstractButton::clicked, this, &DBInsertSheet::insert);
}

QString DBInsertSheet::titleText() const
{
    return m_title;
}

void DBInsertSheet::insert()
{
    if (m_busy)
        return;
    m_busy = true;
    m_insert->setEnabled(false);
    m_insert->setText(QStringLiteral("Inserting…"));
    QPointer<DBInsertSheet> self(this);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_model, &DBStudioModel::finished, this, [self, connection](const QString& key) {
        if (key != QLatin1String("insert") || !self)
            return;
        QObject::disconnect(*connection);
        self->m_busy = false;
        self->m_insert->setEnabled(true);
        self->m_insert->setText(QStringLiteral("Insert"));
    });
    m_model->addRow(m_session->api());
}

void DBInsertSheet::reject()
{
    m_model->setInserting(false);
}
