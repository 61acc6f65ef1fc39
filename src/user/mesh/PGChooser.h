#pragma once

#include "core/mesh/MeshRuleModel.h"

#include <QAbstractListModel>
#include <QListView>
#include <QWidget>

#include <functional>

class PGButton;
class QLineEdit;

// The chips of the chooser: the options, then each selected value that no
// option has (monospaced, so a typed tag stays visible and removable).
class PGChooserModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // A change of the selection alone changes the rows whose chip changed
    // (the view keeps its current chip); a change of the chips themselves
    // resets the list, and then returns true.
    bool set(const QList<MeshRuleModel::Opt>& options, const QStringList& selection);
    const QList<MeshRuleModel::Opt>& shown() const { return m_shown; }
    bool isSelected(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<MeshRuleModel::Opt> m_shown;
    QStringList m_selection;
};

// Picks several policy selectors: a wrapping row of toggle chips over the
// known choices and a field that adds a value typed by hand. The selection
// belongs to the caller (read through `setSelection`, written through
// `onChange`).
class PGChooser : public QWidget {
    Q_OBJECT
public:
    PGChooser(const QString& placeholder, std::function<void(const QStringList&)> onChange, QWidget* parent = nullptr);

    void render(const QList<MeshRuleModel::Opt>& options, const QStringList& selection, bool disabled);
    QListView* chips() const { return m_chips; }
    // The chips as the list holds them (HeldItems over the chooser's
    // model): its indexes are the list's.
    QAbstractItemModel* chipModel() const { return m_chips->model(); }
    QLineEdit* field() const { return m_field; }
    PGButton* addButton() const { return m_add; }
    void toggle(int row);
    void add();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitChips();

    std::function<void(const QStringList&)> m_onChange;
    QStringList m_selection;
    PGChooserModel* m_model;
    QListView* m_chips;
    QLineEdit* m_field;
    PGButton* m_add;
};
