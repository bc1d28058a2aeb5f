#pragma once

// Decimals shown for quantities, prices and money: 2 each until the database's single
// DecimaLengthSet row is loaded at connection. Stored values are never rounded by them.
struct DecimalLengths
{
    int amount = 2;
    int price = 2;
    int money = 2;
};

DecimalLengths &decimalLengths();
