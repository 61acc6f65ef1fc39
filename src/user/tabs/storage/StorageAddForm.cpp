/*
 * Builds the form for a new volume and keeps it in step with StorageModel, which holds the values.
 * What the user types goes straight to the model's fields, and refresh() brings the model's values
 * back into the inputs along with visibility, estimate and button state. The form decides nothing
 * itself: whether a volume can be created, and the creating, are the model's. The owner must call
 * refresh() after a model change, since nothing here listens to the model's signals.
 */
#include "user/tabs/storage/StorageAddForm.h"

#include "core/storage/StorageModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"

StorageAddForm::StorageAddForm(StorageModel* model, QWidget* parent)
    : Card(QStringLiteral("New Volume"), 14, parent), m(model)
{
    // Closing only tells the model; the form itself disappears at the next refresh() that finds
    // isAddShown() false.
    setAccessory(new SFIconButton(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Close"), [model] { model->closeAdd(); }));

    auto* row = new QWidget;
    auto* rowL = new QHBoxLayout(row);
    rowL->setContentsMargins(0, 0, 0, 0);
    rowL->setSpacing(10);
    m_nameInput = new SFInput(QStringLiteral("uploads"));
    // textEdited reports the user's typing but not a programmatic setText(), so a value written by
    // refresh() isn't sent back as an edit.
    connect(m_nameInput, &QLineEdit::textEdited, this, [this] { m->setNameField(m_nameInput->value()); });
    rowL->addWidget(new SFField(QStringLiteral("Name"), m_nameInput), 1);
    // Starts at 1 GB with a range of 1 to 1000. The model hears of a size when the input commits
    // it.
    m_sizeInput = new SFIntInput(1, 1, 1000);
    m_sizeInput->setFixedWidth(110);
    connect(m_sizeInput, &SFIntInput::committed, this, [this](qint64 v) { m->setSizeField(v); });
    rowL->addWidget(new SFField(QStringLiteral("Size (GB)"), m_sizeInput));
    addContent(row);

    m_mountInput = new SFInput(QStringLiteral("/data"), true);
    m_mountInput->setValue(m->mountPathField());
    connect(m_mountInput, &QLineEdit::textEdited, this, [this] { m->setMountPathField(m_mountInput->value()); });
    addContent(new SFField(QStringLiteral("Mount Path"), m_mountInput));

    m_ownerInput = new SFInput(QStringLiteral("auto (e.g. 33:33)"), true);
    connect(m_ownerInput, &QLineEdit::textEdited, this, [this] { m->setOwnerField(m_ownerInput->value()); });
    addContent(new SFField(QStringLiteral("Owner UID:GID (optional \u2014 auto-detects image USER)"), m_ownerInput));

    auto* bottom = new QWidget;
    auto* bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    m_estimate = new Label;
    m_estimate->setTextFormat(Qt::RichText);
    m_estimate->setFont(PGFont::system(11));
    bl->addWidget(m_estimate);
    bl->addStretch(1);
    m_createButton = new PGButton(QStringLiteral("Create"), PGButton::Kind::Ghost, [model] { model->create(); });
    m_createButton->setSymbol(QStringLiteral("plus"));
    bl->addWidget(m_createButton);
    addContent(bottom);
}

void StorageAddForm::refresh()
{
    setVisible(m->isAddShown());
    // Each input is written only when it differs from the model. Rewriting equal text while the
    // user types would throw QLineEdit's cursor to the end.
    if (m_nameInput->value() != m->nameField())
        m_nameInput->setValue(m->nameField());
    if (m_mountInput->value() != m->mountPathField())
        m_mountInput->setValue(m->mountPathField());
    if (m_ownerInput->value() != m->ownerField())
        m_ownerInput->setValue(m->ownerField());
    if (m_sizeInput->value() != m->sizeField())
        m_sizeInput->setValue(m->sizeField());
    // The estimate is size times price per GB, to two decimals: at a price of 0.20, 25 GB would
    // read $5.00. It follows the model's size, so digits not yet committed don't count.
    m_estimate->setText(QStringLiteral("<span style='color:%1'>Est. </span><span style='color:%2'>%3</span>"
                                       "<span style='color:%1'> / month</span>")
                            .arg(Theme::muted().name(), Theme::text().name(),
                                 QString::asprintf("$%.2f", double(m->sizeField()) * StorageModel::pricePerGB)));
    m_createButton->setEnabled(m->canCreate());
    m_createButton->setBusy(m->isCreating());
}
