/*
 * Lists, for each dog on sale, its level, first coin price, diamond price and the keys for count
 * and price.
 */
#include "economy/buy_table.h"

const std::array<BuyableDog, kBuyableDogs> kBuyTable = {{
    {1, 600, 1, "save_count_buy_cat_1", "price_money_buy_cat_1"},
    {2, 1700, 1, "save_count_buy_cat_2", "price_money_buy_cat_2"},
    {3, 5000, 2, "save_count_buy_cat_3", "price_money_buy_cat_3"},
    {4, 14000, 3, "save_count_buy_cat_4", "price_money_buy_cat_4"},
    {5, 50000, 4, "save_count_buy_cat_5", "price_money_buy_cat_5"},
}};
