import { createContext } from "react";

/**
 * The canvas's layer for edge tags, found once per canvas. The canvas library's own label
 * renderer searches the whole canvas for it on every draw of every edge, three times a frame
 * while a node with three edges is dragged.
 */
export const EdgeLabelLayer = createContext<Element | null>(null);

export const EDGE_LABEL_LAYER_SELECTOR = ".react-flow__edgelabel-renderer";
