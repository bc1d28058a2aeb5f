#pragma once

class QWidget;

// Asks the connection broker for the connection string, opens the one connection and
// brings the schema up to date. Shows the failure messages itself; true when connected.
bool ConnectDatabase(QWidget *parent);
