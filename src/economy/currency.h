// The two currencies a player pays with.
#pragma once

enum class Currency { Coins, Diamonds };
