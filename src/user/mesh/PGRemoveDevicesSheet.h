#pragma once

#include "kit/frames/PGSheet.h"

#include <functional>

class PGButton;
class QLineEdit;

// A destructive step confirmed by typing a given text (the person's network
// name for "Remove their devices"): the confirm button is enabled only while
// the typed text equals it exactly, and hands it on unchanged.
class PGRemoveDevicesSheet : public PGSheet {
    Q_OBJECT
public:
    PGRemoveDevicesSheet(const QString& title, const QString& text, const QString& want, const QString& confirmLabel,
                         std::function<void()> onClose, std::function<void(const QString&)> onConfirm,
                         QWidget* parent = nullptr);

    void setBusy(bool busy);
    QLineEdit* field() const { return m_field; }
    PGButton* confirmButton() const { return m_confirm; }

private:
    void refresh();

    QString m_want;
    bool m_busy = false;
    QLineEdit* m_field;
    PGButton* m_cancel;
    PGButton* m_confirm;
};
