#pragma once

#include "kit/frames/PGSheet.h"

#include <functional>

class Label;
class PGButton;
class PGFieldLabel;
class QLineEdit;

// Confirms a destructive action by typing a given text: the confirm button
// (in the bad colour) is enabled only while the typed text matches it, and
// hands the typed text on unchanged. `same` decides the match; by default
// only the very same characters match. The sheet holds only the user's
// input, sends nothing and never closes itself: the owner passes its busy
// flag in (setBusy), does the work in the callback and dismisses the sheet.
class PGTypeToConfirmSheet : public PGSheet {
    Q_OBJECT
public:
    using Same = std::function<bool(const QString& typed, const QString& want)>;
    static constexpr int Width = 440;

    PGTypeToConfirmSheet(const QString& title, const QString& text, const QString& want, const QString& confirmLabel,
                         std::function<void()> onClose, std::function<void(const QString&)> onConfirm,
                         QWidget* parent = nullptr, Same same = {});
    void setBusy(bool busy);
    QLineEdit* field() const { return m_field; }
    PGButton* confirmButton() const { return m_confirm; }
    Label* messageLabel() const { return m_message; }
    PGFieldLabel* fieldLabel() const { return m_label; }

private:
    void render();
    bool matches() const;

    QString m_want;
    Same m_same;
    bool m_busy = false;
    QLineEdit* m_field;
    Label* m_message;
    PGFieldLabel* m_label;
    PGButton* m_cancel;
    PGButton* m_confirm;
};
