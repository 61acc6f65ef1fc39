#pragma once

#include <QWidget>

class QLineEdit;
class QHBoxLayout;

// The input style of the operations tabs: a frameless line edit 28 px high on
// the #0A0A0A input fill with a hairline border (radius 6) and 9 px at both
// ends; 11.5 px fixed-pitch text when `mono`, 12 px otherwise. An optional
// leading symbol sits inside the frame; more items can be added to row().
class SOInputBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 28;

    SOInputBox(const QString& placeholder, bool mono, const QString& symbol = {}, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }
    QHBoxLayout* row() const { return m_row; }

    // Styles a line edit the same way (for a field that stands alone).
    static void style(QLineEdit* edit, bool mono);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLineEdit* m_edit;
    QHBoxLayout* m_row;
};
