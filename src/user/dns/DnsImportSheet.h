#pragma once

#include "kit/frames/PGSheet.h"

#include <QPointer>

class DnsModel;
class PGButton;
class PGTextArea;
class Label;

// The bulk import: pasted "TYPE NAME CONTENT" lines, created one by one in
// the active zone. Lines that could not be read, and the lines after a
// failure, stay in the text with the reason under it.
class DnsImportSheet : public PGSheet {
    Q_OBJECT
public:
    DnsImportSheet(DnsModel* model, QWidget* parent);
    void render();

    Label* helpLabel() const { return m_help; }
    PGTextArea* textArea() const { return m_text; }
    PGButton* importButton() const { return m_import; }
    Label* noteLabel() const { return m_note; }
    Label* errorLabel() const { return m_error; }

private:
    QPointer<DnsModel> m_model;
    Label* m_help;
    PGTextArea* m_text;
    Label* m_example;
    Label* m_note;
    Label* m_error;
    PGButton* m_import;
};
