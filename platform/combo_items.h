#pragma once
// Internal to the dialog kit: the items of its combo boxes, texts with an optional icon in one
// flat list. A long list goes in with one insertion (the toolkit's own item model makes an
// object per item, and is told of each one).

#include <QAbstractListModel>
#include <QIcon>
#include <QStringList>
#include <vector>

class QComboBox;

namespace venra::platform {

class ComboItems : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

  // The texts, without icons, put in at row in one step.
  void insertTexts(int row, const QStringList& texts);

 private:
  struct Item {
    QString text;
    QIcon icon;
  };
  std::vector<Item> items_;
};

// Gives the combo box these items in place of its own (keeping the items it has).
void useComboItems(QComboBox* combo);

}  // namespace venra::platform
