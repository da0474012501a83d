/*
 * Holds a combo box's items as one vector of text and icon pairs behind Qt's list model interface.
 * Row changes are bracketed by the begin and end calls and item changes emit dataChanged, so an
 * attached combo box follows both. useComboItems fills such a model from a combo box and swaps it
 * in; from then on the combo box's own insert and remove calls reach the vector through this
 * interface.
 */
#include "platform/combo_items.h"

#include <QComboBox>
#include <iterator>

namespace venra::platform {

// The list is flat: only the invalid root index has rows, an item has none.
int ComboItems::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ComboItems::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Item& item = items_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return item.text;
  if (role == Qt::DecorationRole && !item.icon.isNull()) return item.icon;
  return {};
}

bool ComboItems::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  Item& item = items_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    item.text = value.toString();
  } else if (role == Qt::DecorationRole) {
    // A value that is no icon takes the present icon away.
    item.icon = value.canConvert<QIcon>() ? qvariant_cast<QIcon>(value) : QIcon();
  } else {
    return false;
  }
  emit dataChanged(index, index, {role});
  return true;
}

Qt::ItemFlags ComboItems::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool ComboItems::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || row > rowCount() || count <= 0) return false;
  // Qt wants the last row inclusive: three rows put in at row 2 are announced as 2 to 4.
  beginInsertRows(parent, row, row + count - 1);
  items_.insert(items_.begin() + row, static_cast<std::size_t>(count), Item{});
  endInsertRows();
  return true;
}

bool ComboItems::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) return false;
  beginRemoveRows(parent, row, row + count - 1);
  items_.erase(items_.begin() + row, items_.begin() + row + count);
  endRemoveRows();
  return true;
}

void ComboItems::insertTexts(int row, const QStringList& texts) {
  if (texts.isEmpty() || row < 0 || row > rowCount()) return;
  std::vector<Item> added;
  added.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) added.push_back({text, QIcon()});
  // One announcement covers the whole batch, and the new items are complete before it, so a view
  // never reads a half-filled row.
  beginInsertRows({}, row, row + static_cast<int>(texts.size()) - 1);
  items_.insert(items_.begin() + row, std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
  endInsertRows();
}

// Carries over text and icon, no other item data. The copy must come before setModel, which
// deletes the old items, and so must the reading of the current index and edit text, which the
// swap can change.
void useComboItems(QComboBox* combo) {
  auto* items = new ComboItems(combo);
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  items->insertTexts(0, texts);
  for (int i = 0; i < combo->count(); ++i) {
    items->setData(items->index(i), combo->itemIcon(i), Qt::DecorationRole);
  }
  const int current = combo->currentIndex();
  const QString editText = combo->isEditable() ? combo->currentText() : QString();
  combo->setModel(items);  // the combo box owned its old model and deletes it
  combo->setCurrentIndex(current);
  if (combo->isEditable()) combo->setEditText(editText);
}

}  // namespace venra::platform
