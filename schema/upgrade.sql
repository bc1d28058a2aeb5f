-- Tables the start-up upgrade creates when a database lacks them; same notation as base.sql.

Create Table ProduceFormula (
    FormulaID $identity,
    GoodsID int,
    Amount $Amount,
    FormulaName varchar(100),
    UserID int,
    AddDate $Date,
    Remark $Remark
);
Create Index IX_ProduceFormula_Goods On ProduceFormula (GoodsID);

Create Table ProduceFormulaDetail (
    DetailID $identity,
    GoodsID int,
    FormulaID int,
    IsPrint int,
    Amount $Amount,
    Percentage $Amount,
    Remark $Remark
);
Create Index IX_ProduceFormulaDetail_Formula On ProduceFormulaDetail (FormulaID);

Create Table SysConfig (
    ID $identity,
    GroupName varchar(50),
    ItemName varchar(50),
    ItemValue varchar(255)
);
Create Index IX_SysConfig_Item On SysConfig (GroupName, ItemName);

Create Table SysParam (
    InitID $identity,
    ParamName varchar(100),
    ParamValue varchar(100),
    Flag int,
    Remark $Remark
);
Create Index IX_SysParam_Name On SysParam (ParamName);

Create Table UpdateLog (
    LogID $identity,
    OperID int NULL,
    TableName varchar(50),
    PriKeyName varchar(50),
    PriKeyValue varchar(50),
    UpdateFieldName varchar(50),
    OldValue varchar(100),
    NewValue varchar(100),
    UserID int NULL,
    AddDate $Date,
    Remark varchar(200)
);
