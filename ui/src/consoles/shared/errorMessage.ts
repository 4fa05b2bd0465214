// The texts live beside the failure kinds, so that views outside the consoles (the dashboard)
// read the same reasons without reaching into a sibling room.
export * from "../../providers/failureText";
