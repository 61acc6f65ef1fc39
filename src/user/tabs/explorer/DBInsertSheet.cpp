#include "user/tabs/explorer/DBInsertSheet.h"
#include "kit/ShownText.h"

#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PlainTip.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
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
    : PGSheet(QStringLiteral("Insert row · ") + model->insertTable(), std::nullopt, Width, parent), m_model(model),
      m_session(session)
{
    m_title = QStringLiteral("Insert row · ") + model->insertTable();
    for (const DBColumn& c : model->insertColumns()) {
        auto* block = new QWidget(this);
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(4);
        auto* label = new QHBoxLayout;
        label->setSpacing(4);
        if (c.primaryKey()) {
            auto* key = new Label(block);
            key->setPixmap(Icons::pixmap(QStringLiteral("key.fill"), Theme::warn(), 9, devicePixelRatioF()));
            key->setToolTip(plainTip(QStringLiteral("Primary key")));
            label->addWidget(key);
        }
        label->addWidget(Label::plain(c.name, PGFont::system(11), Theme::muted(), block));
        QString note = c.type.value_or(QString());
        if (c.nullable == false)
            note += QStringLiteral(" · required");
        if (!note.isEmpty())
            label->addWidget(Label::plain(note, PGFont::system(10), Theme::faint(), block));
        label->addStretch(1);
        blockColumn->addLayout(label);
        auto* edit = new QLineEdit(block);
        styleInput(edit);
        ShownText::setPlaceholder(edit, placeholder(c));
        ShownText::setAccessibleName(edit, c.name);
        edit->setText(model->newRow().value(c.name));
        const QString name = c.name;
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& t) { m_model->setNewValue(name, t); });
        m_fields.insert(c.name, edit);
        blockColumn->addWidget(edit);
        addContent(block);
    }

    // Escape and the window's close take the Cancel path: nothing is inserted.
    m_cancel = new GhostButton(QStringLiteral("Cancel"), this);
    m_insert = new PrimaryButton(QStringLiteral("Insert"), this);
    addFooter(m_cancel);
    addFooter(m_insert);
    setCancelButton(m_cancel);

    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_model->setInserting(false); });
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
