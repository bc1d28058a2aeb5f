// The report kit grows here; this keeps the library non-empty until it does.
namespace PeldaReports { int placeholder() { return 0; } }
