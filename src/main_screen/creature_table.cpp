#include "main_screen/creature_table.h"

#include <cstddef>

// The texts are the game's own words, shown exactly as written here.
// clang-format off
const std::array<CreatureRow, kCreatureLevels> kCreatureTable = {{
    {1, "cat01", 0, "Hand dog", "Ручная собачка",
     "Little handmade dog - her make hair, worn on the hand, dressed in a variety of clothes. Is she happy from such love? - A controversial issue, which, however, a small worried about the glamorous hostess.",
     "Маленькая ручная собачка - ей делают прически, носят на руках, одевают в разнообразную одежду. Счастлива ли она от такой любви? - спорный вопрос, который, впрочем, мало волнует гламурную хозяйку."},
    {2, "cat02", 1, "Caretaker Ben", "Сторож Бэн",
     "Protect the house - an ancient dog work. Strict and piercing eyes of Ben, browse through you. And if you are a thief, you better pass.",
     "Охранять дом - древняя собачья работа. Своим строгим и пронзительным взглядом Бэн, кажется, просматривает вас насквозь. И если вы вор, вам лучше пройти мимо."},
    {3, "cat03", 2, "Little Kroki", "Малыш Кроки",
     "Small and funny puppy. His favorite pastime is playing a detective, he runs around the house and sniffs out traces of crime.",
     "Мальнький и забавный щенок. Его любимое занятие - играть в детектива, он бегает по всему дому и вынюхивает следы преступлений."},
    {4, "cat04", 3, "Rex", "Рэкс",
     "Old Rex has long retired, but continues to faithfully serve his master.",
     "Старый Рэкс давно вышел на пенсию, но продолжает верно служить своему хозяину."},
    {5, "cat05", 4, "Bernie", "Бэрни",
     "Be careful here! Bernie with bad jokes. A born hunter and experienced hunter on cats knows a lot about the business. If you are not the owner of the consequences of his meeting with them can be serious.",
     "Поосторожней тут! с Бэрни шутки плохи. Прирожденный охотник и опытнейший котолов знает толк в своем деле. Если вы не его хозяин то последствия встречи с ним могут быть серьезными."},
    {6, "cat06", 5, "Ronald", "Рональд",
     "For his thoroughbred appearance hides his simple soul. Favorite activities Ronald are in the hunt for cats and finding bones. Unfortunately, the owners do not share his enthusiasm, and often visited with him a dog show.",
     "За его породистой внешностью скрывается его простая душа. Любимые занятия Рональда заключаются в охоте на кошек и поиски косточки. К сожалению хозяева не разделяют его увлечений и частенько посещают с ним собачьи выставки."},
    {7, "cat07", 6, "Stupid Alfred", "Глупый Альфред",
     "An old homeless dog, his whole life was an outcast. He is not quick-witted with a broken eye - he is looking for food in garbage containers.",
     "Старый бездомный пес, всю жизнь был изгоем. Он не сообразительный с битым глазом - ищет еду в мусорных контейнерах."},
    {8, "cat08", 7, "Lassie", "Лэсси",
     "Lassie - a noble and faithful dog. Very attached to his master, and life is not without it.",
     "Лэсси - благородная и верная собака. Очень привязана к хозяину и жизни без него не представляет."},
    {9, "cat09", 8, "Merry dog", "Весельчак",
     "The tail of this dog never stops. Together with a merry dog you will never get bored.",
     "Хвост этой собаки не останавливается никогда. С Весельчаком ты никогда не соскучишься."},
    {10, "cat10", 9, "Sad tony", "Грустный Тони",
     "Someone really offended this dog. Perhaps he was offended by people whom he trusted and who threw him into the street.",
     "Кто-то сильно обидел этого пса. Возможно это были люди, которые выбросили его на улицу."},
    {11, "cat11", 10, "Maria poodle", "Мария пудель",
     "An elegant dog, famous for its unusual curly hair. This fact makes Maria a regular client of a dog beauty salon.",
     "Элегантная собака, славящаяся своей необычной кудрявой шерстью. Этот факт делает Марию постоянным клиентом собачьего салона красоты."},
    {12, "cat12", 11, "Rocky", "Роки",
     "His eyes begin to literally glow, and the tail goes crazy when the sausages begin to be cut in the kitchen. At this moment it is better not to get in his way.",
     "Его глаза начинают буквально светится, а хвост сходит с ума, когда на кухне начинают резать колбасу. В этот момент лучше не вставать у него на пути."},
    {13, "cat13", 12, "Bernard", "Бернард",
     "A small but very intelligent dog. He likes to sit on his master's lap and read his newspaper.",
     "Маленькая, но очень умная собака. Он любит сидеть на коленях своего хозяина и читать его газету."},
    {14, "cat14", 13, "Pitty", "Питти",
     "He is not interested in games and entertainment at all. He thinks only about where to eat and how to sleep.",
     "Он не интересуется играми и развлечениями вообще. Он думает только о том, где поесть и как спать."},
    {15, "cat15", 14, "Snow Wolf", "Снежный волк",
     "A severe predator, lives deep in the tundra. Sometimes at night you can hear his long and eerie howl. His head is the most valuable trophy for every hunter.",
     "Суровый хищник, живет глубоко в тундре. Иногда ночью можно услышать его протяжный и жуткий вой. Его голова самый ценный трафей для каждого охотника."},
}};
// clang-format on

const CreatureRow* creature_row(int level) {
  if (level < 1 || level > kCreatureLevels) return nullptr;
  return &kCreatureTable[static_cast<size_t>(level - 1)];
}
