#include "main_screen/era_table.h"

#include <cstddef>

// clang-format off
const std::array<EraRow, kEras> kEraTable = {{
    {1, 0, 300, 300, "Ancient period", "Древний период",
     "A new period begins, animals get out of the sea and begin to develop land. The first dogs appear ...",
     "Начинается новый период, животные выбираются из моря и начинают осваивать сушу. Появляются первые собаки..."},
    {2, 1, 300, 300, "Medieval period", "Средневековый период",
     "A new period begins. There is an active battle for the survival of species, on land dogs try to survive ...",
     "Начинается новый период. Идет активная борьба за выживание видов, на суше пытаются выживать собаки ..."},
    {3, 2, 400, 275, "Modern period", "Современный период",
     "A new period begins. Dogs has come to the top of evolution, they can be found anywhere in the world. What will be next?",
     "Начинается новый период. Собаки достигли вершины эволюции, их можно встретить в любых уголках планеты. Что-же будет дальше?"},
}};
// clang-format on

const EraRow* era_row(int era) {
  if (era < 1 || era > kEras) return nullptr;
  return &kEraTable[static_cast<size_t>(era - 1)];
}
