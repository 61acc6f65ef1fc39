#pragma once

#include "core/mesh/KeyWizardModel.h"
#include "kit/frames/PGSheet.h"

#include <functional>

class PGBanner;
class PGButton;
class PGCheck;
class PGConnectSteps;
class PGSelect;
class PGTagPicker;
class Label;
class QLineEdit;
class QSpinBox;
class QrCode;
class Session;

// "Add a device": choose what is being connected, adjust the key's form, and
// see the made key once (masked until revealed, copied through the
// clipboard, as a QR code, with the connect steps). The sheet cannot be
// dismissed on the last step until "I've saved the key somewhere safe" is
// ticked; then Escape and "Done" close it.
class PGKeyWizard : public PGSheet {
    Q_OBJECT
public:
    PGKeyWizard(Session* session, const QString& slug, const QString& pendingTag, std::function<void()> onClose,
                QWidget* parent = nullptr);

    KeyWizardModel* model() const { return m_model; }
    QList<QAbstractButton*> templateButtons() const { return m_cards; }
    QLineEdit* labelField() const { return m_label; }
    QLineEdit* daysField() const { return m_days; }
    QSpinBox* daysStepper() const { return m_stepper; }
    PGTagPicker* picker() const { return m_picker; }
    PGSelect* memberChooser() const { return m_member; }
    PGCheck* approvalBox() const { return m_approval; }
    PGBanner* errorBanner() const { return m_error; }
    PGButton* backButton() const { return m_back; }
    PGButton* cancelButtonOfWizard() const { return m_cancel; }
    PGButton* makeButton() const { return m_make; }
    PGButton* doneButton() const { return m_done; }
    PGButton* revealButton() const { return m_reveal; }
    QAbstractButton* copyButton() const { return m_copy; }
    Label* keyLabel() const { return m_key; }
    QrCode* qrCode() const { return m_qr; }
    PGConnectSteps* connectSteps() const { return m_steps; }
    PGCheck* savedBox() const { return m_saved; }

private:
    void build();
    void buildChoose(QWidget* box);
    void buildForm(QWidget* box);
    void buildDone(QWidget* box);
    void render();
    void close();

    KeyWizardModel* m_model;
    std::function<void()> m_onClose;
    KeyWizardModel::Step m_built = KeyWizardModel::Step::Choose;
    bool m_hasBuilt = false;
    QString m_builtTemplate;
    QWidget* m_box = nullptr;
    QList<QAbstractButton*> m_cards;
    QLineEdit* m_label = nullptr;
    QLineEdit* m_days = nullptr;
    QSpinBox* m_stepper = nullptr;
    PGTagPicker* m_picker = nullptr;
    Label* m_loadingTags = nullptr;
    PGSelect* m_member = nullptr;
    int m_memberCount = -1;
    PGCheck* m_approval = nullptr;
    PGBanner* m_error = nullptr;
    PGButton* m_back;
    PGButton* m_cancel;
    PGButton* m_make;
    PGButton* m_done;
    PGButton* m_reveal = nullptr;
    QAbstractButton* m_copy = nullptr;
    Label* m_key = nullptr;
    QrCode* m_qr = nullptr;
    PGConnectSteps* m_steps = nullptr;
    PGCheck* m_saved = nullptr;
};
