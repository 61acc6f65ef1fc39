/*
 * Passes the kit picker's picks on to a callback, which may be empty, and adds a faded look for
 * the disabled state.
 */
#include "user/tabs/database/DBSegmented.h"

#include <QGraphicsOpacityEffect>

DBSegmented::DBSegmented(const QList<Option>& options, const QVariant& value,
                         std::function<void(const QVariant&)> onChange, QWidget* parent)
    : PGSegmented(options, value, Look::Raised, Selects::ByOwner, parent)
{
    connect(this, &PGSegmented::picked, this, [onChange = std::move(onChange)](const QVariant& v) {
        if (onChange)
            onChange(v);
    });
}

void DBSegmented::setDisabled(bool disabled)
{
    setEnabled(!disabled);
    if (disabled) {
        // A new effect is made each time, because removing one with setGraphicsEffect(nullptr)
        // deletes it and a kept pointer would dangle.
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.5);
        setGraphicsEffect(fade); // replaces (and deletes) any earlier one
    } else {
        setGraphicsEffect(nullptr);
    }
}
