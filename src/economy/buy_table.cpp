#include "economy/buy_table.h"

// The names are those of levels 1 to 5 in the collection.
const std::array<BuyableDog, kBuyableDogs> kBuyTable = {{
    {1, 600, 1, "Hand dog", "Ручная собачка", "save_count_buy_cat_1", "price_money_buy_cat_1"},
    {2, 1700, 1, "Caretaker Ben", "Сторож Бэн", "save_count_buy_cat_2", "price_money_buy_cat_2"},
    {3, 5000, 2, "Little Kroki", "Малыш Кроки", "save_count_buy_cat_3", "price_money_buy_cat_3"},
    {4, 14000, 3, "Rex", "Рэкс", "save_count_buy_cat_4", "price_money_buy_cat_4"},
    {5, 50000, 4, "Bernie", "Бэрни", "save_count_buy_cat_5", "price_money_buy_cat_5"},
}};
