// Letters that tie the lines of a third party's account together.

// The letter of each ledger line, by line key "{entry id}:{line index}". No line is lettered yet.
export const lettrage = () => new Map();
