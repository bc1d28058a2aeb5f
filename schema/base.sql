-- The tables of a database before its first start-up upgrade, for both back ends.
-- Types are written as $Name and expanded per back end: $PriKey, $Amount (float),
-- $MoneyType (money), $Date (datetime), $DicType, $Remark, $image; "Col $identity" is a
-- generated integer key. The columns and tables the upgrade adds are not here.
-- Each statement ends with ";" at the end of a line; the indexes of a table follow it.

-- Goods

Create Table GoodsInfo (
    GoodsID $identity,
    GoodsName varchar(120),
    GoodCode varchar(50),
    GoodsTypeID int,
    ProviderID int,
    GoodsUnitID int,
    Spec varchar(120),
    Model varchar(120),
    Color varchar(50),
    ProduceDate $Date,
    KeepQualityTerm int,
    LowerStorage $Amount,
    TopStorage $Amount,
    StockPrice $MoneyType,
    UnitPrice $MoneyType,
    SalePrice $MoneyType,
    Manufacturer varchar(120),
    Remark $Remark,
    IsValid smallint,
    SalePrice1 $MoneyType,
    SalePrice2 $MoneyType,
    SalePrice3 $MoneyType,
    SalePrice4 $MoneyType,
    SalePrice5 $MoneyType,
    ProducingArea varchar(50),
    Brand varchar(50),
    AddDate $Date,
    BarCode varchar(50),
    PY varchar(20),
    HasSubUnit int,
    SubUnitID int,
    SubUnitRate $Amount,
    CustomField1 varchar(50),
    CustomField2 varchar(50),
    CustomField3 varchar(50),
    CustomField4 varchar(50),
    CustomField5 varchar(50),
    CustomField6 varchar(50),
    CustomField7 varchar(50),
    CustomField8 varchar(50),
    CustomField9 varchar(50),
    CustomField10 varchar(50),
    IsScoreGood int,
    IsWarn int
);
Create Index IX_GoodsInfo_Type On GoodsInfo (GoodsTypeID);

Create Table GoodsType (
    GoodsTypeID $identity,
    GoodsTypeName varchar(120),
    ParentGoodsTypeID int,
    SortNum smallint,
    Remark $Remark
);

Create Table GoodsUnit (
    GoodsUnitID $identity,
    GoodsUnitName varchar(30),
    Remark $Remark,
    GoodUnitCode varchar(50)
);

Create Table TBGoodsPicture (
    PicID $identity,
    GoodsID int,
    Title varchar(120),
    FileName varchar(255),
    FileExt varchar(20),
    PicType int,
    Picture $image,
    Remark $Remark
);
Create Index IX_TBGoodsPicture_Goods On TBGoodsPicture (GoodsID);

Create Table CustomField (
    CustomID $identity,
    FieldName1 varchar(50),
    FieldName2 varchar(50),
    FieldName3 varchar(50),
    FieldName4 varchar(50),
    FieldName5 varchar(50),
    FieldName6 varchar(50),
    FieldName7 varchar(50),
    FieldName8 varchar(50),
    FieldName9 varchar(50),
    FieldName10 varchar(50)
);

Create Table GoodFieldCustom (
    GoodsName varchar(50),
    GoodCode varchar(50),
    Spec varchar(50),
    Model varchar(50),
    Brand varchar(50),
    ProduceDate varchar(50),
    Color varchar(50),
    Manufacturer varchar(50),
    ProducingArea varchar(50),
    KeepQualityTerm varchar(50),
    LowerStorage varchar(50),
    TopStorage varchar(50),
    StockPrice varchar(50),
    SalePrice varchar(50)
);

-- Places and parties

Create Table StorageInfo (
    StorageID $identity,
    StorageCode varchar(30),
    StorageName varchar(120),
    Remark $Remark
);

Create Table DeptInfo (
    DeptID $identity,
    DeptName varchar(120),
    Remark $Remark,
    DeptCode varchar(30),
    MnemonicCode varchar(30)
);

Create Table CustomerInfo (
    CustomerID $identity,
    CustomerName varchar(120),
    ContactPhone varchar(30),
    MobilePhone varchar(30),
    Address varchar(200),
    IsDefault smallint,
    Url varchar(120),
    Email varchar(120),
    OICQ varchar(20),
    MSN varchar(120),
    LastContactDate $Date,
    FaxNum varchar(30),
    ContactMan varchar(30),
    ContactManSex smallint,
    CustomerType smallint,
    StateID smallint,
    CityID smallint,
    Remark $Remark,
    OfficePhone varchar(50),
    ZipCode varchar(20),
    IsValid smallint,
    CustomerTypeID smallint,
    AccountBank varchar(120),
    CustomerLevelID smallint,
    AccountNo varchar(50),
    GroupID int,
    TaxNo varchar(50),
    CustomerKind int,
    IsMember varchar(20)
);
Create Index IX_CustomerInfo_Kind On CustomerInfo (CustomerKind, GroupID);

Create Table CustomerGroup (
    GroupID $identity,
    GroupName varchar(120),
    ParentGroupID int,
    CustomerKind int,
    GroupType int,
    UserNum int,
    Createdate $Date
);

Create Table ProviderInfo (
    ProviderID $identity,
    ProviderName varchar(120),
    ContactPhone varchar(30),
    MobilePhone varchar(30),
    FaxNum varchar(30),
    ContactMan varchar(30),
    Address varchar(200),
    IsDefault smallint,
    ContactManSex smallint,
    StateID smallint,
    CityID smallint,
    Url varchar(120),
    Email varchar(120),
    MSN varchar(120),
    OICQ varchar(20),
    LastContactDate $Date,
    Remark $Remark,
    IsValid int
);

Create Table MemberInfo (
    MemberID $identity,
    CustomerID int,
    MemeberName varchar(20),
    IDCard varchar(50),
    ContractPhone varchar(20),
    Address varchar(200),
    Remark $Remark,
    MemberTypeID int,
    AddDate $Date,
    InitScore int,
    IncomeScore int,
    PayoutScore int,
    ScoreSum int,
    Score smallint,
    TotalScore smallint
);
Create Unique Index UX_MemberInfo_Customer On MemberInfo (CustomerID);

Create Table CompanyInfo (
    ShortName varchar(120),
    FullName varchar(200),
    Address varchar(200),
    LegalMan varchar(50),
    ContactPhone varchar(50),
    FaxNum varchar(50),
    ZipCode varchar(20),
    Remark $Remark
);

-- Users and rights

Create Table UserInfo (
    UserID $identity,
    UserName varchar(50),
    LoginName varchar(50),
    PassWord varchar(50),
    IsValid int,
    DeptID int,
    PassQuestion varchar(120),
    PassQA varchar(120),
    UserType int
);

Create Table RoleInfo (
    RoleID $identity,
    RoleName varchar(50),
    Description varchar(255),
    Remark $Remark,
    Flag smallint
);

Create Table UserRole (
    UserID int,
    RoleID int
);
Create Index IX_UserRole_User On UserRole (UserID);

Create Table SysRight (
    RightID int Primary Key,
    RightName varchar(50)
);

Create Table RoleRight (
    RoleID int,
    RightID int
);
Create Index IX_RoleRight_Role On RoleRight (RoleID, RightID);

-- Money

Create Table Account (
    AccountID $identity,
    BankName varchar(120),
    AccountOwner varchar(50),
    Account varchar(50),
    CardID varchar(50),
    MoneyType varchar(20),
    StartDate $Date,
    DepositType varchar(50),
    Money $MoneyType,
    PassWord varchar(50),
    Balance $MoneyType,
    UserNum smallint,
    AccountName varchar(120),
    IsDel smallint,
    Remark $Remark,
    Flag smallint,
    SortNum smallint
);

Create Table BalanceType (
    BalanceTypeID $identity,
    BalanceTypeName varchar(120),
    Type smallint,
    ParentBalanceTypeID int,
    Remark $Remark,
    IsStat int,
    IsSystem int,
    SortNum smallint,
    UserNum int,
    IsDel smallint,
    Level int
);

-- Bill types

Create Table StockType (
    StockTypeID smallint Primary Key,
    StockTypeName varchar(50)
);

Create Table ShipmentType (
    ShipmentTypeID smallint Primary Key,
    ShipmentTypeName varchar(50)
);

-- Report layouts

Create Table ReportType (
    RecordID $identity,
    ReportTypeID int,
    TwoTypeID int,
    ParentReportTypeID int,
    OrderNo int,
    ReportTypeName varchar(120)
);

Create Table ReportList (
    ReportID $identity,
    ReportTypeID int,
    TwoTypeID int,
    ReportName varchar(120),
    ReportContent $image,
    IsDefault int,
    PrintRowCount int,
    Remark $Remark,
    AddDate $Date
);
Create Index IX_ReportList_Type On ReportList (ReportTypeID, TwoTypeID);

-- Stock-in bills

Create Table StockBill (
    StockBillID $identity,
    StockBillCode varchar(50),
    ProviderID int,
    StockDate $Date,
    RealPay $MoneyType,
    StorageID int,
    ShouldPay $MoneyType,
    Remark $Remark,
    UserID int,
    Flag int,
    PaperCode varchar(50),
    MakeBillMan varchar(50),
    Manager varchar(50),
    StockTypeID smallint,
    AddDate $Date,
    ShipmentBillID int,
    IsSent smallint,
    AccountID smallint,
    Director varchar(50),
    FinanceStaff varchar(50),
    BookKeeper varchar(50),
    StoreKeeper varchar(50),
    IsCancelImport int
);
Create Index IX_StockBill_Date On StockBill (StockDate);
Create Index IX_StockBill_Provider On StockBill (ProviderID);
Create Index IX_StockBill_Kind On StockBill (StockTypeID, IsSent, StockDate);
Create Unique Index UX_StockBill_Code On StockBill (StockBillCode);

Create Table StockDetail (
    DetailID $identity,
    StockBillID int,
    GoodsID int,
    Amount $Amount,
    UnitPrice $MoneyType,
    RealPay $MoneyType,
    ProduceDate $Date,
    KeepQualityTerm smallint,
    StorageID smallint,
    Remark $Remark,
    PeriodOfValidity $Date,
    BatchNo varchar(50)
);
Create Index IX_StockDetail_Bill On StockDetail (StockBillID);
Create Index IX_StockDetail_Goods On StockDetail (GoodsID, StorageID);

-- Stock-out bills

Create Table ShipmentBill (
    ShipmentBillID $identity,
    ShipmentBillCode varchar(50),
    ShipmentDate $Date,
    UserID smallint,
    CustomerID int,
    RealPay $MoneyType,
    Remark $Remark,
    PathID int,
    Flag smallint,
    StorageID smallint,
    ShouldReceive $MoneyType,
    RealReceive $MoneyType,
    MakeBillMan varchar(50),
    Manager varchar(50),
    ShipmentTypeID smallint,
    CustomerName varchar(120),
    PaperCode varchar(50),
    Rebate $Amount,
    IsSent smallint,
    AddDate $Date,
    StockBillID int,
    AccountID smallint,
    OriginalPrice $MoneyType,
    StoreKeeper varchar(50),
    BookKeeper varchar(50),
    FinanceStaff varchar(50),
    Director varchar(50),
    Receiver varchar(50),
    IsCancelUpdate int,
    DeliverAddress varchar(180)
);
Create Index IX_ShipmentBill_Date On ShipmentBill (ShipmentDate);
Create Index IX_ShipmentBill_Customer On ShipmentBill (CustomerID);
Create Index IX_ShipmentBill_Kind On ShipmentBill (ShipmentTypeID, IsSent, ShipmentDate);
Create Unique Index UX_ShipmentBill_Code On ShipmentBill (ShipmentBillCode);

Create Table ShipmentDetail (
    DetailID $identity,
    ShipmentBillID int,
    GoodsID int,
    UnitPrice $MoneyType,
    Remark $Remark,
    StorageID smallint,
    Amount $Amount,
    StockPrice $MoneyType,
    StockPrice2 $MoneyType,
    Rebate $Amount,
    DeliverPrice $MoneyType,
    OtherCharge $MoneyType,
    Title varchar(100),
    BatchNo varchar(50)
);
Create Index IX_ShipmentDetail_Bill On ShipmentDetail (ShipmentBillID);
Create Index IX_ShipmentDetail_Goods On ShipmentDetail (GoodsID, StorageID);

-- Goods moves

Create Table GoodsMove (
    MoveID $identity,
    MoveDate $Date,
    AddDate $Date,
    SourceStorageID smallint,
    DestStorageID smallint,
    MoveCode varchar(50),
    PaperCode varchar(50),
    UserID smallint,
    Manager varchar(50),
    IsExec smallint,
    Remark $Remark
);
Create Index IX_GoodsMove_Date On GoodsMove (MoveDate);
Create Unique Index UX_GoodsMove_Code On GoodsMove (MoveCode);

Create Table GoodsMoveDetail (
    MoveDetailID $identity,
    GoodsID int null,
    Amount $Amount,
    Price $MoneyType,
    ProduceDate $Date,
    MoveAmount $Amount null,
    StorageID $DicType,
    PeriodOfValidity $Date,
    AddDate $Date,
    DetailID int null,
    Remark $Remark,
    MoveID $PriKey null,
    StockBillID int null,
    StockDate $Date null,
    StockPrice $MoneyType null
);
Create Index IX_GoodsMoveDetail_Move On GoodsMoveDetail (MoveID);
Create Index IX_GoodsMoveDetail_Batch On GoodsMoveDetail (DetailID);

-- Stock checks

Create Table StockCheck (
    CheckID $identity,
    StorageID smallint,
    CheckDate $Date,
    CheckCode varchar(50),
    PaperCode varchar(50),
    UserID smallint,
    Manager varchar(50),
    GoodsType smallint,
    Balance $MoneyType,
    Remark $Remark,
    IsUpdate smallint,
    Title varchar(120),
    AddDate $Date
);
Create Index IX_StockCheck_Date On StockCheck (CheckDate);
Create Unique Index UX_StockCheck_Code On StockCheck (CheckCode);

Create Table StockCheckDetail (
    CheckDetailID $identity,
    CheckID int,
    DetailID int,
    GoodsID int,
    StorageID int,
    Amount $Amount,
    CheckAmount $Amount,
    Price $MoneyType,
    ProduceDate $Date,
    PeriodOfValidity $Date,
    AddDate $Date,
    Remark $Remark
);
Create Index IX_StockCheckDetail_Check On StockCheckDetail (CheckID);
Create Index IX_StockCheckDetail_Goods On StockCheckDetail (GoodsID, StorageID);

-- Opening stock

Create Table StockInit (
    InitID $identity,
    InitDate $Date,
    GoodsID int,
    StorageID int,
    UnitID int,
    Amount $Amount,
    Price $MoneyType,
    Remark varchar(200),
    UserID int,
    IsImport smallint
);
Create Index IX_StockInit_Goods On StockInit (GoodsID, StorageID);

-- Batch ledger and totals

Create Table GoodsStockDetail (
    DetailID $identity,
    GoodsID int,
    StorageID int,
    Amount $Amount,
    RetainAmount $Amount,
    Price $MoneyType,
    StockBillID int,
    StockDetailID int,
    ProduceDate $Date,
    PeriodOfValidity $Date,
    AddDate $Date,
    SubDetailID int,
    MoveID int,
    MoveDetailID int,
    BatchNo varchar(50),
    SaleState smallint
);
Create Index IX_GoodsStockDetail_Goods On GoodsStockDetail (GoodsID, StorageID);
Create Index IX_GoodsStockDetail_Storage On GoodsStockDetail (StorageID, GoodsID);
Create Index IX_GoodsStockDetail_Bill On GoodsStockDetail (StockBillID);
Create Index IX_GoodsStockDetail_Move On GoodsStockDetail (MoveDetailID);

Create Table GoodsStock (
    GoodsID int,
    StorageID int,
    Amount $Amount,
    AvePrice $MoneyType,
    AddDate $Date
);
Create Index IX_GoodsStock_Goods On GoodsStock (GoodsID, StorageID);

-- Payables and receivables

Create Table AccountPayable (
    PayableID $identity,
    HappenDate $Date,
    PayDate $Date,
    ProviderID int,
    ProviderName varchar(120),
    BillNo varchar(50),
    ShouldPay $MoneyType,
    RealPay $MoneyType,
    Balance $MoneyType,
    ExamState smallint,
    ExamUserNum int,
    ExamDate $Date,
    ChargeType smallint,
    UserNum int,
    AccountID smallint,
    StockBillID int,
    Remark $Remark
);
Create Index IX_AccountPayable_Bill On AccountPayable (StockBillID);
Create Index IX_AccountPayable_Provider On AccountPayable (ProviderID);

Create Table AccountReceivable (
    ReceivableID $identity,
    HappenDate $Date,
    ReceiveDate $Date,
    CustomerID int,
    CustomerName varchar(120),
    BillNo varchar(50),
    ShouldReceive $MoneyType,
    RealReceive $MoneyType,
    Balance $MoneyType,
    ExamState smallint,
    ExamUserNum int,
    ExamDate $Date,
    ChargeType smallint,
    UserNum int,
    Manager varchar(50),
    AccountID smallint,
    ShipmentBillID int,
    Remark $Remark
);
Create Index IX_AccountReceivable_Bill On AccountReceivable (ShipmentBillID);
Create Index IX_AccountReceivable_Customer On AccountReceivable (CustomerID);

Create Table PayReg (
    RegID $identity,
    PayableID int,
    RegDate $Date,
    PayMoney $MoneyType,
    AccountID int,
    ReceiveMan varchar(50),
    UserNum int,
    ExamState smallint,
    ExamUserNum int,
    ExamDate $Date,
    Remark $Remark
);
Create Index IX_PayReg_Payable On PayReg (PayableID);

Create Table ReceiveReg (
    RegID $identity,
    ReceivableID int,
    RegDate $Date,
    ReceiveMoney $MoneyType,
    AccountID int,
    PayMan varchar(50),
    UserNum int,
    ExamState smallint,
    ExamUserNum int,
    ExamDate $Date,
    Remark $Remark
);
Create Index IX_ReceiveReg_Receivable On ReceiveReg (ReceivableID);

-- Cash journal

Create Table Balance (
    BalanceID $identity,
    BalanceDate $Date,
    BalanceTypeID int,
    Money $MoneyType,
    Title varchar(120),
    Owner varchar(255),
    AccountBalance $MoneyType,
    Type smallint,
    TotalBalance $MoneyType,
    SortNum smallint,
    Flag smallint,
    UserNum smallint,
    AccountID int,
    RecordType smallint,
    FlagColor varchar(50),
    OperType smallint,
    PriKey int,
    HasDetail smallint,
    Remark $Remark
);
Create Index IX_Balance_Date On Balance (BalanceDate, BalanceID);
Create Index IX_Balance_Account On Balance (AccountID, BalanceDate, BalanceID);
Create Index IX_Balance_Type On Balance (BalanceTypeID);

Create Table AccountTransfer (
    TransferID $identity,
    SourceAccount int,
    DestAccount int,
    Money $MoneyType,
    TransferDate $Date,
    TransferMan varchar(50),
    Remark $Remark
);

-- Member scores

Create Table ScoreHistory (
    ID $identity,
    CustomerID int,
    ShipmentBillID int,
    DetailID int,
    GoodsID int,
    Score int,
    Source varchar(150),
    ChangeType int,
    ChangeDate $Date,
    AddDate $Date,
    UserID int,
    Remark $Remark
);
Create Index IX_ScoreHistory_Customer On ScoreHistory (CustomerID);
Create Index IX_ScoreHistory_Bill On ScoreHistory (ShipmentBillID);

Create Table ScoreConsume (
    ConsumeID $identity,
    MemberID int,
    ConsumeDate $Date,
    ConsumeScore int,
    Source varchar(50),
    Aword varchar(20),
    UserNum int,
    Remark $Remark
);
Create Index IX_ScoreConsume_Member On ScoreConsume (MemberID);

-- System tables every database has from the start

Create Table DecimaLengthSet (
    AmountLength int,
    PriceLength int,
    MoneyLength int
);

Create Table DBUpdateLog (
    LogID $identity,
    LogDate $Date,
    LogCode varchar(100),
    LogTitle varchar(100),
    Remark $Remark
);
Create Index IX_DBUpdateLog_Code On DBUpdateLog (LogCode);
